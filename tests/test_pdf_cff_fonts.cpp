// Faces with CFF outlines (OpenType .otf) and Type 1 faces in the printer's own PDF writer: they are
// embedded as TrueType programs made from their outlines, so their text copies out and their pages look
// as Qt draws them.
#include "platform/qt/pdf_font.h"
#include "platform/qt/qt_printer.h"
#include "support/pdf_tools.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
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
    return file;
}

// The sample at several sizes and styles.
std::vector<TFont> SampleFonts(const QString& family) {
    return {TFont{family, 9, 0, clBlack}, TFont{family, 14, fsUnderline, clNavy},
            TFont{family, 28, 0, clMaroon}};
}

// Of the pixels Qt's page inks, only edges may come out a shade apart on the own writer's.
void ExpectSamePixels(const QString& own, const QString& qt) {
    const QImage ownPage = Render(own, 100);
    const QImage qtPage = Render(qt, 100);
    ASSERT_FALSE(ownPage.isNull());
    ASSERT_EQ(ownPage.size(), qtPage.size());
    qint64 inked = 0;
    for (int y = 0; y < qtPage.height(); ++y)
        for (int x = 0; x < qtPage.width(); ++x)
            inked += qGray(qtPage.pixel(x, y)) < 128;
    const qint64 differing = DifferingPixels(ownPage, qtPage);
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
    EXPECT_TRUE(lines[0].contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+\\S+\\s+CID TrueType\\b.*"
                                                                    "yes\\s+yes\\s+yes"))))
        << lines[0].toStdString();
    ExpectSamePixels(own, qt);
}

} // namespace

TEST(PdfCffFont, TextInACffFaceIsEmbeddedTextAndLooksAsQtDrawsIt) {
    REQUIRE_POPPLER();
    REQUIRE_CFF_FAMILY(family);
    ExpectEmbeddedTextAsQtDraws(SampleFonts(family));
}

// The program made for a CFF face: a sound TrueType file with the used glyphs' outlines where the face
// has them, nothing for the others, and the face's advances and names.
TEST(PdfCffFont, SubsetIsATrueTypeProgramWithTheUsedOutlines) {
    REQUIRE_CFF_FAMILY(family);
    QFont font(family);
    font.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(font);
    const auto face = TTrueTypeFace::Load(raw);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->GlyphCount(), qFromBigEndian<quint16>(raw.fontTable("maxp").constData() + 4));
    EXPECT_FALSE(face->PostScriptName().isEmpty());
    const QList<quint32> used = raw.glyphIndexesForString(QStringLiteral("Sg@&%8"));
    const QList<quint32> unused = raw.glyphIndexesForString(QStringLiteral("Zq"));
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(used);
    for (qsizetype i = 0; i < used.size(); ++i)
        EXPECT_NEAR(face->Advance(used[i]), advances[i].x() * face->UnitsPerEm() / 100, 0.5) << used[i];
    // Such faces kern in GPOS only: pairs close up (or open) as much as Qt's layout makes them.
    QFont inUnits = font;
    inUnits.setPixelSize(face->UnitsPerEm());
    int kerned = 0;
    for (const QString& pair : {QStringLiteral("AV"), QStringLiteral("To"), QStringLiteral("Fo"),
                                QStringLiteral("Yo"), QStringLiteral("LT"), QStringLiteral("00")}) {
        QTextLayout layout(pair, inUnits);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        const qreal width = line.horizontalAdvance();
        const QList<quint32> glyphs = raw.glyphIndexesForString(pair);
        const int kerning = face->Kerning(glyphs[0], glyphs[1]);
        EXPECT_NEAR(face->Advance(glyphs[0]) + face->Advance(glyphs[1]) + kerning, width, 0.5)
            << pair.toStdString();
        kerned += kerning != 0;
    }
    EXPECT_EQ(face->HasKerning(), kerned > 0);

    std::vector<bool> marks(std::size_t(face->GlyphCount()), false);
    for (const quint32 glyph : used)
        marks[glyph] = true;
    const QByteArray program = face->Subset(marks);

    // Every table's checksum, and the whole file's, as a TrueType reader checks them.
    const auto sum = [&](qsizetype from, qsizetype length) {
        quint32 total = 0;
        for (qsizetype at = from; at < from + length; at += 4) {
            char word[4] = {};
            for (int b = 0; b < 4 && at + b < from + length; ++b)
                word[b] = program[at + b];
            total += qFromBigEndian<quint32>(word);
        }
        return total;
    };
    ASSERT_GE(program.size(), 12);
    EXPECT_EQ(program.size() % 4, 0);
    EXPECT_EQ(sum(0, program.size()), 0xB1B0AFBAu);
    QStringList tags;
    const int tables = qFromBigEndian<quint16>(program.constData() + 4);
    for (int i = 0; i < tables; ++i) {
        const char* entry = program.constData() + 12 + i * 16;
        const QString tag = QString::fromLatin1(entry, 4);
        const quint32 offset = qFromBigEndian<quint32>(entry + 8);
        const quint32 length = qFromBigEndian<quint32>(entry + 12);
        tags << tag;
        EXPECT_EQ(offset % 4, 0u) << tag.toStdString();
        ASSERT_LE(offset + length, quint32(program.size())) << tag.toStdString();
        quint32 expected = sum(offset, length);
        if (tag == QLatin1String("head"))
            expected -= qFromBigEndian<quint32>(program.constData() + offset + 8);
        EXPECT_EQ(qFromBigEndian<quint32>(entry + 4), expected) << tag.toStdString();
    }
    for (const char* tag : {"glyf", "head", "hhea", "hmtx", "loca", "maxp"})
        EXPECT_TRUE(tags.contains(QLatin1String(tag))) << tag;
    EXPECT_FALSE(tags.contains(QLatin1String("CFF ")));

    // The outlines as the face draws them: filled at 100 pixels, the two differ at edges only.
    const QRawFont subset(program, 100);
    ASSERT_TRUE(subset.isValid());
    EXPECT_EQ(subset.fontTable("maxp").left(4), QByteArray::fromHex("00010000"));
    const auto fill = [](const QPainterPath& path) {
        QImage image(160, 160, QImage::Format_Grayscale8);
        image.fill(0);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(path.translated(30, 120), Qt::white);
        return image;
    };
    for (const quint32 glyph : used) {
        const QImage expected = fill(raw.pathForGlyph(glyph));
        const QImage made = fill(subset.pathForGlyph(glyph));
        int inked = 0, differing = 0;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x) {
                inked += expected.pixelColor(x, y).value() > 128;
                differing += std::abs(expected.pixelColor(x, y).value() - made.pixelColor(x, y).value()) > 64;
            }
        EXPECT_GT(inked, 100) << glyph;
        EXPECT_LT(differing, inked / 50) << glyph;
        EXPECT_NEAR(subset.pathForGlyph(glyph).boundingRect().left(),
                    raw.pathForGlyph(glyph).boundingRect().left(), 0.2)
            << glyph;
    }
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
        const auto face = TTrueTypeFace::Load(slanted);
        ASSERT_TRUE(face) << family.toStdString();
        std::vector<bool> marks(std::size_t(face->GlyphCount()), false);
        marks[glyphs[0]] = true;
        const QRawFont subset(face->Subset(marks), 100);
        const QRectF made = subset.pathForGlyph(glyphs[0]).boundingRect();
        const QRectF expected = upright.pathForGlyph(glyphs[0]).boundingRect();
        EXPECT_NEAR(made.left(), expected.left(), 0.2) << family.toStdString();
        EXPECT_NEAR(made.right(), expected.right(), 0.2) << family.toStdString();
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

// What the face made for a Type 1 face tells: Qt's advances in font units, glyph numbers up to the
// highest a character reaches, the style of the face itself, and a program with upright outlines.
TEST(PdfType1Font, FaceHasQtsMetricsAndTheFacesOwnOutlines) {
    REQUIRE_TYPE1_FAMILY(family);
    QFont font(family);
    font.setPixelSize(100);
    const QRawFont raw = QRawFont::fromFont(font);
    font.setItalic(true);
    font.setBold(true);
    const QRawFont styled = QRawFont::fromFont(font);
    const auto face = TTrueTypeFace::Load(raw);
    ASSERT_TRUE(face);
    EXPECT_FALSE(face->Italic());
    EXPECT_FALSE(face->Bold());
    EXPECT_EQ(face->UnitsPerEm(), qRound(raw.unitsPerEm()));
    EXPECT_FALSE(face->PostScriptName().isEmpty());
    EXPECT_GT(face->Ascender(), 0);
    EXPECT_LT(face->Descender(), 0);
    const QList<quint32> used = raw.glyphIndexesForString(kSample);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(used);
    for (qsizetype i = 0; i < used.size(); ++i) {
        EXPECT_LT(used[i], quint32(face->GlyphCount()));
        EXPECT_NEAR(face->Advance(used[i]), advances[i].x() * face->UnitsPerEm() / 100, 0.5) << used[i];
    }
    if (const auto styledFace = TTrueTypeFace::Load(styled);
        styledFace && styled.fontTable("head").isEmpty()) {
        // The family's own bold italic face, or the regular one when Qt makes the style up.
        EXPECT_EQ(styledFace->Italic(), QFontDatabase::italic(family, styled.styleName()));
        EXPECT_EQ(styledFace->Bold(), QFontDatabase::weight(family, styled.styleName()) >= QFont::Bold);
    }

    std::vector<bool> marks(std::size_t(face->GlyphCount()), false);
    for (const quint32 glyph : used)
        marks[glyph] = true;
    const QRawFont subset(face->Subset(marks), 100);
    ASSERT_TRUE(subset.isValid());
    for (const char* tag : {"glyf", "head", "hhea", "hmtx", "loca", "maxp"})
        EXPECT_FALSE(subset.fontTable(tag).isEmpty()) << tag;
    for (const quint32 glyph : used) {
        const QRectF made = subset.pathForGlyph(glyph).boundingRect();
        const QRectF expected = raw.pathForGlyph(glyph).boundingRect();
        EXPECT_NEAR(made.left(), expected.left(), 0.2) << glyph;
        EXPECT_NEAR(made.right(), expected.right(), 0.2) << glyph;
        EXPECT_NEAR(made.top(), expected.top(), 0.2) << glyph;
    }
}
