// SPDX-License-Identifier: MIT
// Faces with CFF outlines (OpenType .otf) and Type 1 faces in the printer's own PDF writer: they are
// embedded as their own CFF programs cut down by HarfBuzz (a Type 1 face as its OpenType twin), so their
// text copies out and their pages look as Qt draws them.
#include "platform/qt/pdf_font.h"
#include "support/pdf_tools.h"
#include <vantrel/platform/qt/qt_printer.h>

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

using namespace vantrel;
using namespace vantrel::testing;

namespace {

const QString kSample = QStringLiteral("Quick Brown Fox 0123456789 @&%$");

// The first installed family whose regular face has CFF outlines and every letter of the sample.
QString CffFamily() {
    QStringList families = QFontDatabase::families();
    families.sort();
    for (const QString& family : families) {
        QFont font(family);
        font.setPixelSize(100);
        const QRawFont raw = QRawFont::fromFont(font);
        if (raw.familyName() != family || raw.fontTable("CFF ").isEmpty() || !raw.fontTable("glyf").isEmpty())
            continue;
        const QList<quint32> glyphs = raw.glyphIndexesForString(kSample);
        if (!glyphs.isEmpty() && !glyphs.contains(0u)) return family;
    }
    return {};
}

#define REQUIRE_CFF_FAMILY(family)                                                                           \
    const QString family = CffFamily();                                                                      \
    if (family.isEmpty()) GTEST_SKIP() << "no face with CFF outlines is installed"

// The first installed family whose regular face has no sfnt tables (a Type 1 face) and every letter of
// the sample, with faces of its own for other styles or, with oneStyle, a single face, so that Qt makes
// up the others. Named as one asks for it, without the foundry Qt adds to a name found in two files.
QString Type1Family(bool oneStyle = false) {
    QStringList families = QFontDatabase::families();
    families.sort();
    for (const QString& family : families) {
        if ((QFontDatabase::styles(family).size() == 1) != oneStyle) continue;
        const QString name = family.section(QLatin1String(" ["), 0, 0);
        QFont font(name);
        font.setPixelSize(100);
        const QRawFont raw = QRawFont::fromFont(font);
        if (raw.familyName() != name || !raw.fontTable("head").isEmpty() ||
            !QFontDatabase::isScalable(family))
            continue;
        const QList<quint32> glyphs = raw.glyphIndexesForString(kSample);
        if (!glyphs.isEmpty() && !glyphs.contains(0u)) return name;
    }
    return {};
}

#define REQUIRE_TYPE1_FAMILY(family, ...)                                                                    \
    const QString family = Type1Family(__VA_ARGS__);                                                         \
    if (family.isEmpty()) GTEST_SKIP() << "no Type 1 face is installed"

// The sample in each font, written by one of the two writers.
QString PrintFonts(QTemporaryDir& dir, const std::vector<TFont>& fonts, TQtPrinter::TPdfWriter writer) {
    const QString file = dir.filePath(writer == TQtPrinter::TPdfWriter::Own ? QStringLiteral("own.pdf")
                                                                            : QStringLiteral("qt.pdf"));
    TQtPrinter printer;
    printer.SelectPdfOutput();
    printer.SetPdfFile(file);
    printer.SetPdfWriter(writer);
    printer.SetDevMode(TDevMode{DM_ORIENTATION | DM_PAPERSIZE, 1, DMORIENT_PORTRAIT});
    EXPECT_TRUE(printer.BeginDoc()) << printer.LastError().toStdString();
    TCanvas& canvas = printer.Canvas();
    canvas.Brush = TBrush{clWhite, bsClear};
    int y = 600;
    for (const TFont& font : fonts) {
        canvas.Font = font;
        canvas.TextOut(600, y, kSample);
        y += canvas.TextHeight(kSample) + 100;
    }
    EXPECT_TRUE(printer.EndDoc()) << printer.LastError().toStdString();
    EXPECT_QPDF_PASSES(file);
    return file;
}

// The sample at several sizes and styles.
std::vector<TFont> SampleFonts(const QString& family) {
    return {TFont{family, 9, 0, clBlack}, TFont{family, 14, fsUnderline, clNavy},
            TFont{family, 28, 0, clMaroon}};
}

// Of the pixels Qt's page inks, only edges may come out apart on the own writer's: a pixel differs when
// no pixel next to it on the other page has about its colour. The writer embeds the face's own CFF
// outlines where Qt's embeds TrueType curves made from them, so edges fall a fraction of a pixel apart;
// a missing or misplaced glyph still differs.
void ExpectSamePixels(const QString& own, const QString& qt) {
    const QImage ownPage = Render(own, 100);
    const QImage qtPage = Render(qt, 100);
    ASSERT_FALSE(ownPage.isNull());
    ASSERT_EQ(ownPage.size(), qtPage.size());
    const auto near = [](QRgb a, QRgb b) {
        return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                         std::abs(qBlue(a) - qBlue(b))}) <= 96;
    };
    // Whether the pixel at (x, y) of one page has a neighbour of about its colour on the other.
    const auto matched = [&](const QImage& page, const QImage& other, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int ox = x + dx, oy = y + dy;
                if (ox >= 0 && oy >= 0 && ox < other.width() && oy < other.height() &&
                    near(page.pixel(x, y), other.pixel(ox, oy)))
                    return true;
            }
        return false;
    };
    qint64 inked = 0, differing = 0;
    for (int y = 0; y < qtPage.height(); ++y)
        for (int x = 0; x < qtPage.width(); ++x) {
            inked += qGray(qtPage.pixel(x, y)) < 128;
            differing += !matched(ownPage, qtPage, x, y) || !matched(qtPage, ownPage, x, y);
        }
    ASSERT_GT(inked, 1000);
    EXPECT_LT(double(differing) / double(inked), 0.01) << differing << " of " << inked;
}

// What a reader sees of the page: the text, the face embedded once as a subset with a map back to
// text, and the same pixels as Qt's PDF engine draws.
void ExpectEmbeddedTextAsQtDraws(const std::vector<TFont>& sample) {
    QTemporaryDir dir;
    const QString own = PrintFonts(dir, sample, TQtPrinter::TPdfWriter::Own);
    const QString qt = PrintFonts(dir, sample, TQtPrinter::TPdfWriter::Qt);

    const QString text =
        QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), {own, QStringLiteral("-")}).value());
    EXPECT_EQ(text.count(kSample), 3) << text.toStdString();

    const QString fonts = QString::fromUtf8(RunTool(QStringLiteral("pdffonts"), {own}).value());
    const QStringList lines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    ASSERT_EQ(lines.size(), 1) << fonts.toStdString();
    // name, type, encoding, then embedded / subset / unicode map
    EXPECT_TRUE(lines[0].contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+\\S+\\s+CID Type 0C\\b.*"
                                                                    "yes\\s+yes\\s+yes"))))
        << lines[0].toStdString();
    ExpectSamePixels(own, qt);
}

// The outlines of a glyph of a bare CFF program (as FreeType reads one), against the face's own: the
// same box give or take a fraction of a unit.
void ExpectSameOutline(const QRawFont& program, quint32 glyph, const QRawFont& face, quint32 faceGlyph) {
    const QRectF made = program.pathForGlyph(glyph).boundingRect();
    const QRectF expected = face.pathForGlyph(faceGlyph).boundingRect();
    EXPECT_EQ(made.isEmpty(), expected.isEmpty()) << glyph;
    EXPECT_NEAR(made.left(), expected.left(), 0.2) << glyph;
    EXPECT_NEAR(made.right(), expected.right(), 0.2) << glyph;
    EXPECT_NEAR(made.top(), expected.top(), 0.2) << glyph;
    EXPECT_NEAR(made.bottom(), expected.bottom(), 0.2) << glyph;
}

} // namespace

TEST(PdfCffFont, TextInACffFaceIsEmbeddedTextAndLooksAsQtDrawsIt) {
    REQUIRE_POPPLER();
    REQUIRE_CFF_FAMILY(family);
    ExpectEmbeddedTextAsQtDraws(SampleFonts(family));
}

// The program embedded for a CFF face: its own CFF outlines cut down to the glyphs used, under their own
// numbers, the others left empty; and the face sets texts as Qt does (such faces kern in GPOS only).
TEST(PdfCffFont, SubsetIsTheFacesOwnCffProgramCutDown) {
    REQUIRE_CFF_FAMILY(family);
    QFont font(family);
    font.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(font);
    const auto face = TPdfFace::Load(raw);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->Program(), TPdfFace::TProgram::Cff);
    EXPECT_EQ(face->GlyphCount(), qFromBigEndian<quint16>(raw.fontTable("maxp").constData() + 4));
    EXPECT_FALSE(face->PostScriptName().isEmpty());
    const QList<quint32> used = raw.glyphIndexesForString(QStringLiteral("Sg@&%8"));
    const QList<quint32> unused = raw.glyphIndexesForString(QStringLiteral("Zq"));
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(used);
    for (qsizetype i = 0; i < used.size(); ++i)
        EXPECT_NEAR(face->Advance(used[i]), advances[i].x() * face->UnitsPerEm() / 100, 0.5) << used[i];
    QFont inUnits = font;
    inUnits.setPixelSize(face->UnitsPerEm());
    for (const QString& text : {QStringLiteral("AV To Fo Yo LT 00"), QStringLiteral("Wolf office")}) {
        QTextLayout layout(text, inUnits);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        std::vector<TPdfFace::TGlyph> glyphs;
        ASSERT_TRUE(face->Shape(text, glyphs));
        int width = 0;
        for (const TPdfFace::TGlyph& glyph : glyphs)
            width += glyph.Advance;
        EXPECT_NEAR(width, line.horizontalAdvance(), 1.0) << text.toStdString();
    }

    std::vector<bool> marks(std::size_t(face->GlyphCount()), false);
    for (const quint32 glyph : used)
        marks[glyph] = true;
    const QByteArray program = face->Subset(marks);
    // A CFF program (major version 1), not a TrueType file, and a fraction of the face's.
    ASSERT_GE(program.size(), 4);
    EXPECT_EQ(program[0], 1);
    EXPECT_LT(program.size(), raw.fontTable("CFF ").size() / 4);
    const QRawFont subset(program, 100);
    ASSERT_TRUE(subset.isValid());
    for (const quint32 glyph : used)
        ExpectSameOutline(subset, glyph, raw, glyph);
    for (const quint32 glyph : unused)
        EXPECT_TRUE(subset.pathForGlyph(glyph).isEmpty()) << glyph;
}

// Qt slants a face that has no italic in its outlines; the canvas slants the text itself, so the
// embedded outlines must stay upright.
TEST(PdfCffFont, OutlinesAreTheFacesOwnWhateverStyleQtMakesUp) {
    for (const QString& family : QFontDatabase::families()) {
        QFont font(family);
        font.setPixelSize(100);
        const QRawFont upright = QRawFont::fromFont(font);
        font.setItalic(true);
        const QRawFont slanted = QRawFont::fromFont(font);
        const QList<quint32> glyphs = upright.glyphIndexesForString(QStringLiteral("A"));
        if (upright.fontTable("CFF ").isEmpty() || slanted.fontTable("head") != upright.fontTable("head") ||
            glyphs.value(0) == 0 ||
            slanted.pathForGlyph(glyphs[0]).boundingRect() == upright.pathForGlyph(glyphs[0]).boundingRect())
            continue;
        const auto face = TPdfFace::Load(slanted);
        ASSERT_TRUE(face) << family.toStdString();
        std::vector<bool> marks(std::size_t(face->GlyphCount()), false);
        marks[glyphs[0]] = true;
        const QRawFont subset(face->Subset(marks), 100);
        ExpectSameOutline(subset, glyphs[0], upright, glyphs[0]);
        return;
    }
    GTEST_SKIP() << "no face with CFF outlines that Qt slants is installed";
}

TEST(PdfType1Font, TextInAType1FaceIsEmbeddedTextAndLooksAsQtDrawsIt) {
    REQUIRE_POPPLER();
    REQUIRE_TYPE1_FAMILY(family);
    // Not underlined: the canvas draws the line of such a face a pixel thicker than Qt does.
    std::vector<TFont> fonts = SampleFonts(family);
    fonts[1].Style = 0;
    ExpectEmbeddedTextAsQtDraws(fonts);
}

// Bold and italic of a Type 1 family, as its own faces and as Qt makes them up for a family of one face:
// neither left out nor made up twice. The writers may place such glyphs a pixel apart.
TEST(PdfType1Font, OwnAndMadeUpStylesLookAsQtDrawsThem) {
    REQUIRE_POPPLER();
    REQUIRE_TYPE1_FAMILY(family);
    const QString single = Type1Family(true);
    std::vector<TFont> fonts;
    for (const QString& name : {family, single}) {
        if (name.isEmpty()) continue;
        for (const int style : {0, int(fsBold), int(fsItalic), fsBold | fsItalic})
            fonts.push_back(TFont{name, 20, TFontStyles(style), clBlack});
    }
    QTemporaryDir dir;
    const QString own = PrintFonts(dir, fonts, TQtPrinter::TPdfWriter::Own);
    const QImage mine = Render(own, 200);
    const QImage theirs = Render(PrintFonts(dir, fonts, TQtPrinter::TPdfWriter::Qt), 200);
    ASSERT_FALSE(mine.isNull());
    ASSERT_EQ(mine.size(), theirs.size());
    // Each of Qt's lines (told apart by the blank rows between them) against the same rows of the own
    // page: as much ink (a made-up bold adds some), and the same shape give or take a pixel's shift and
    // the edges (a slant made up twice leans the whole line away).
    const auto inked = [](const QImage& page, int x, int y) {
        return x >= 0 && y >= 0 && x < page.width() && y < page.height() && qGray(page.pixel(x, y)) < 128;
    };
    int top = -1;
    std::size_t line = 0;
    for (int y = 0; y <= theirs.height(); ++y) {
        bool any = false;
        for (int x = 0; x < theirs.width() && y < theirs.height() && !any; ++x)
            any = inked(theirs, x, y);
        if (any && top < 0) top = y;
        if (any || top < 0) continue;
        ASSERT_LT(line, fonts.size());
        qint64 ours = 0, ink = 0, apart = std::numeric_limits<qint64>::max();
        for (int row = top; row < y; ++row)
            for (int x = 0; x < theirs.width(); ++x)
                ours += inked(mine, x, row), ink += inked(theirs, x, row);
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                qint64 differing = 0;
                for (int row = top; row < y; ++row)
                    for (int x = 0; x < theirs.width(); ++x)
                        differing += inked(theirs, x, row) != inked(mine, x + dx, row + dy);
                apart = std::min(apart, differing);
            }
        const std::string what =
            fonts[line].Name.toStdString() + " style " + std::to_string(int(fonts[line].Style));
        EXPECT_NEAR(double(ours) / double(ink), 1.0, 0.08) << what;
        EXPECT_LT(double(apart) / double(ink), 0.3) << what;
        ++line;
        top = -1;
    }
    EXPECT_EQ(line, fonts.size());
    // Every line is drawn as text, once: the family's own styles and those made up alike.
    const QString text = PageText(own);
    EXPECT_EQ(text.count(kSample), qsizetype(fonts.size())) << text.toStdString();
}

// A Type 1 face is embedded as its OpenType twin: Qt's glyph numbers mapped to the twin's, the same
// advances, the style of the face itself, and the twin's own upright outlines cut down.
TEST(PdfType1Font, FaceIsItsOpenTypeTwinWithQtsMetrics) {
    REQUIRE_TYPE1_FAMILY(family);
    QFont font(family);
    font.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(font);
    font.setItalic(true);
    font.setBold(true);
    const QRawFont styled = QRawFont::fromFont(font);
    const auto face = TPdfFace::Load(raw);
    ASSERT_TRUE(face) << "no OpenType twin of " << family.toStdString();
    EXPECT_EQ(face->Program(), TPdfFace::TProgram::Cff);
    EXPECT_FALSE(face->Italic());
    EXPECT_FALSE(face->Bold());
    EXPECT_EQ(face->UnitsPerEm(), qRound(raw.unitsPerEm()));
    EXPECT_FALSE(face->PostScriptName().isEmpty());
    EXPECT_GT(face->Ascender(), 0);
    EXPECT_LT(face->Descender(), 0);
    const QList<quint32> used = raw.glyphIndexesForString(kSample);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(used);
    std::vector<bool> marks(std::size_t(face->GlyphCount()), false);
    for (qsizetype i = 0; i < used.size(); ++i) {
        const quint32 own = face->FromQtGlyph(used[i]);
        ASSERT_NE(own, 0u) << used[i];
        marks[own] = true;
        EXPECT_NEAR(face->Advance(own), advances[i].x() * face->UnitsPerEm() / 100, 0.5) << used[i];
    }
    // Set from the character map alone, as Qt sets such a face: no kerning, no ligatures.
    std::vector<TPdfFace::TGlyph> glyphs;
    ASSERT_TRUE(face->Shape(kSample, glyphs));
    ASSERT_EQ(glyphs.size(), std::size_t(used.size()));
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        EXPECT_EQ(glyphs[i].Glyph, face->FromQtGlyph(used[qsizetype(i)]));
    if (const auto styledFace = TPdfFace::Load(styled); styledFace && styled.fontTable("head").isEmpty()) {
        // The family's own bold italic face, or the regular one when Qt makes the style up.
        EXPECT_EQ(styledFace->Italic(), QFontDatabase::italic(family, styled.styleName()));
        EXPECT_EQ(styledFace->Bold(), QFontDatabase::weight(family, styled.styleName()) >= QFont::Bold);
    }
    const QRawFont subset(face->Subset(marks), 100);
    ASSERT_TRUE(subset.isValid());
    for (const quint32 glyph : used)
        ExpectSameOutline(subset, face->FromQtGlyph(glyph), raw, glyph);
}

// Found in use: PDF/A-1b files failed PDFBox's validator, one "CIDSet entry is missing" for each face
// embedded. Every kind of face passes: a CFF face, and Type 1 faces (through their OpenType twins) in
// their own styles and in styles Qt makes up.
TEST(PdfCffFont, PdfA1bFilesWithEveryKindOfFacePassPreflight) {
    REQUIRE_PDFBOX();
    std::vector<TFont> fonts;
    const QString cff = CffFamily();
    const QString type1 = Type1Family();
    const QString single = Type1Family(true);
    if (cff.isEmpty() || type1.isEmpty() || single.isEmpty())
        GTEST_SKIP() << "no CFF or Type 1 face is installed";
    for (const QString& family : {cff, type1, single})
        for (const TFontStyles style : {TFontStyles(0), TFontStyles(fsBold | fsItalic)})
            fonts.push_back(TFont{family, 14, style, clBlack});
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("archive.pdf"));
    TQtPrinter printer;
    printer.SelectPdfOutput();
    printer.SetPdfFile(file);
    printer.QtPrinter().setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    ASSERT_TRUE(printer.BeginDoc()) << printer.LastError().toStdString();
    TCanvas& canvas = printer.Canvas();
    canvas.Brush = TBrush{clWhite, bsClear};
    int y = 600;
    for (const TFont& font : fonts) {
        canvas.Font = font;
        canvas.TextOut(600, y, kSample + QStringLiteral(" \u00C9t\u00E9 fi"));
        y += canvas.TextHeight(kSample) + 100;
    }
    ASSERT_TRUE(printer.EndDoc()) << printer.LastError().toStdString();
    EXPECT_QPDF_PASSES(file);
    const QString embedded = QString::fromUtf8(RunTool(QStringLiteral("pdffonts"), {file}).value_or(""));
    EXPECT_GE(embedded.count(QStringLiteral("CID Type 0C")), 3) << embedded.toStdString();
    EXPECT_PREFLIGHT_PASSES(file);
}
