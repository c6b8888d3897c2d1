// SPDX-License-Identifier: MIT
// Tagged PDF from the printer's own writer: the structure the canvas is told about, artifacts, links,
// outlines, and files that stay as they were when nothing of it is asked for. Files are read back with
// poppler's pdfinfo, qpdf, PDFBox's validator and the PDF/UA checker of the test scripts.
#include "platform/qt/pdf_canvas.h"
#include "platform/qt/pdf_document.h"
#include "support/pdf_tools.h"
#include <vantrel/platform/qt/qt_graphic.h>
#include <vantrel/platform/qt/qt_printer.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

using namespace vantrel;
using namespace vantrel::testing;

namespace {

std::unique_ptr<TQtPrinter> OwnPdfPrinter(const QString& file) {
    auto printer = std::make_unique<TQtPrinter>();
    printer->SelectPdfOutput();
    printer->SetPdfFile(file);
    printer->SetPdfWriter(TQtPrinter::TPdfWriter::Own);
    printer->SetDevMode(TDevMode{DM_ORIENTATION | DM_PAPERSIZE, 1, DMORIENT_PORTRAIT});
    return printer;
}

std::unique_ptr<TQtGraphic> Checkerboard() {
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, ((x / 4 + y / 4) % 2) ? qRgba(0, 90, 160, 255) : qRgba(255, 255, 255, 0));
    return TQtGraphic::FromImage(image, TGraphicKind::Icon);
}

// Two pages of what reports draw, at 1200 pixels per inch: texts in three faces (one with a style the
// face lacks, one in another script), rules, boxes, a hatched shape and a picture.
void DrawPlainReport(TQtPrinter& printer) {
    TCanvas& canvas = printer.Canvas();
    for (int page = 1; page <= 2; ++page) {
        if (page > 1) printer.NewPage();
        canvas.Brush = TBrush{RGBColor(235, 235, 235), bsSolid};
        canvas.FillRect(TRect{600, 600, 9600, 1200});
        canvas.Brush = TBrush{clWhite, bsClear};
        canvas.Font = TFont{QStringLiteral("Arial"), 14, fsBold, clBlack};
        canvas.TextOut(700, 700, QStringLiteral("Tabla de Amortizaci\u00F3n"));
        canvas.Font = TFont{QStringLiteral("Times New Roman"), 10, 0, clBlack};
        for (int row = 0; row < 12; ++row)
            canvas.TextOut(700, 1400 + row * 200,
                           QStringLiteral("%1  31/01/2023  %2,50  AVA To").arg(row + 1).arg(row * 311));
        canvas.Font = TFont{QStringLiteral("Courier New"), 9, fsItalic | fsUnderline, clNavy};
        canvas.TextOut(700, 4000, QStringLiteral("\u041F\u0440\u0438\u0432\u0435\u0442 fi \u00D1and\u00FA"));
        canvas.Pen = TPen{1, clBlack, psSolid, pmCopy};
        canvas.MoveTo(600, 4400);
        canvas.LineTo(9600, 4400);
        canvas.Pen = TPen{12, clMaroon, psSolid, pmCopy};
        canvas.Brush = TBrush{clTeal, bsDiagCross};
        canvas.Ellipse(700, 4600, 2200, 5600);
        canvas.StretchDraw(TRect{3000, 4600, 4000, 5600}, *Checkerboard());
        canvas.Font = TFont{QStringLiteral("Arial"), 8, 0, clBlack};
        canvas.Brush = TBrush{clWhite, bsClear};
        canvas.TextOut(8000, 12600, QStringLiteral("Page %1 of 2").arg(page));
    }
}

// Text drawn as one structure element.
void TaggedText(TCanvas& canvas, const TStructTag& tag, int x, int y, const QString& text) {
    canvas.BeginTag(tag);
    canvas.TextOut(x, y, text);
    canvas.EndTag();
}

TStructTag Tag(TStructRole role, const QString& alt = {}) {
    TStructTag tag;
    tag.Role = role;
    tag.Alt = alt;
    return tag;
}

// Rows of the tagged report's table: the heading row, then the data rows (three of each page).
const QStringList kHeadings{QStringLiteral("Fecha"), QStringLiteral("Cuota"), QStringLiteral("Saldo")};
QStringList TableRow(int row) {
    return {QStringLiteral("%1/02/2023").arg(row + 10), QStringLiteral("%1,25").arg(800 + row),
            QStringLiteral("%1,75").arg(9000 - row * 700)};
}

// A tagged two-page report as a replay would draw it: a header and page numbers (pagination
// artifacts), a heading, paragraphs, a 3 x 3 table with a heading row that goes on over the page (its
// heading row drawn again there as a pagination artifact), rules and a shading (layout artifacts, and
// rules drawn inside the table without a tag), a figure with an alternative text and a picture
// without one, a link inside a Link element and one outside any, and outline entries whose levels jump.
void DrawTaggedReport(TCanvas& canvas, const std::function<void()>& newPage) {
    const auto header = [&](int page) {
        canvas.BeginArtifact(TArtifactKind::Pagination);
        canvas.Font = TFont{QStringLiteral("Arial"), 8, 0, clBlack};
        canvas.TextOut(700, 300, QStringLiteral("Vantrel Pr\u00E9stamos - Cabecera"));
        canvas.TextOut(8000, 12600, QStringLiteral("P\u00E1gina %1 de 2").arg(page));
        canvas.EndArtifact();
        canvas.Font = TFont{QStringLiteral("Times New Roman"), 10, 0, clBlack};
        canvas.Brush = TBrush{clWhite, bsClear};
    };
    const auto row = [&](int y, const QStringList& cells, bool heading) {
        canvas.BeginTag(Tag(TStructRole::TR));
        for (int c = 0; c < cells.size(); ++c) {
            TStructTag cell = Tag(heading ? TStructRole::TH : TStructRole::TD);
            if (heading) cell.Scope = TThScope::Column;
            TaggedText(canvas, cell, 700 + c * 2000, y, cells[c]);
        }
        canvas.EndTag();
        canvas.Pen = TPen{1, clGray, psSolid, pmCopy};
        canvas.MoveTo(700, y + 190);
        canvas.LineTo(6700, y + 190);
    };

    canvas.BeginTag(Tag(TStructRole::Document));
    header(1);
    canvas.AddBookmark(QStringLiteral("Tabla de Amortizaci\u00F3n"), 0, 700);
    canvas.Font = TFont{QStringLiteral("Arial"), 14, fsBold, clBlack};
    TaggedText(canvas, TStructTag::Heading(1), 700, 700, QStringLiteral("Tabla de Amortizaci\u00F3n"));
    canvas.Font = TFont{QStringLiteral("Times New Roman"), 10, 0, clBlack};
    TaggedText(canvas, Tag(TStructRole::P), 700, 1200, QStringLiteral("Importe del Prestamo: 10000"));
    TaggedText(canvas, Tag(TStructRole::P), 700, 1400, QStringLiteral("Plazo: 3 meses"));

    canvas.BeginArtifact(TArtifactKind::Layout);
    canvas.Brush = TBrush{RGBColor(230, 230, 230), bsSolid};
    canvas.FillRect(TRect{650, 1750, 6750, 1950});
    canvas.EndArtifact();
    canvas.Brush = TBrush{clWhite, bsClear};
    canvas.AddBookmark(QStringLiteral("Detalle\tde cuotas\u0007"), 2, 1800);
    canvas.BeginTag(Tag(TStructRole::Table));
    row(1800, kHeadings, true);
    row(2000, TableRow(0), false);
    row(2200, TableRow(1), false);

    newPage();
    header(2);
    canvas.BeginArtifact(TArtifactKind::Pagination);
    row(700, kHeadings, true);
    canvas.EndArtifact();
    row(900, TableRow(2), false);
    canvas.EndTag();

    canvas.AddBookmark(QStringLiteral("Anexo"), 0, 1400);
    canvas.BeginTag(Tag(TStructRole::Figure, QStringLiteral("Logotipo de Vantrel")));
    canvas.StretchDraw(TRect{700, 1400, 1700, 2400}, *Checkerboard());
    canvas.EndTag();
    canvas.BeginTag(Tag(TStructRole::Figure));
    canvas.StretchDraw(TRect{2000, 1400, 3000, 2400}, *Checkerboard());
    canvas.EndTag();
    canvas.AddBookmark(QStringLiteral("Contacto"), 1, 2600);
    canvas.BeginTag(Tag(TStructRole::P));
    canvas.TextOut(700, 2600, QStringLiteral("Escr\u00EDbanos: "));
    canvas.BeginTag(Tag(TStructRole::Link, QStringLiteral("Sitio de Vantrel")));
    canvas.Font = TFont{QStringLiteral("Times New Roman"), 10, fsUnderline, clBlue};
    canvas.TextOut(2000, 2600, QStringLiteral("vantrel.example"));
    EXPECT_TRUE(canvas.AddLink(TRect{2000, 2600, 3200, 2780},
                               QStringLiteral("https://vantrel.example/pr\u00E9stamos?a=(1)&b=2")));
    canvas.EndTag();
    canvas.EndTag();
    canvas.Font = TFont{QStringLiteral("Times New Roman"), 10, 0, clBlack};
    TaggedText(canvas, Tag(TStructRole::P), 700, 2900, QStringLiteral("Correo"));
    EXPECT_TRUE(canvas.AddLink(TRect{1500, 3080, 700, 2900}, QStringLiteral("mailto:info@vantrel.example")));
    canvas.EndTag();
}

// The tagged report through the printer, as PDF/UA (and PDF/A-1b when asked).
QString PrintTaggedReport(QTemporaryDir& dir, const QString& name, bool pdfa) {
    const QString file = dir.filePath(name);
    auto printer = OwnPdfPrinter(file);
    printer->SetPdfUa(true);
    if (pdfa) printer->QtPrinter().setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
    printer->Title = QStringLiteral("Pr\u00E9stamo");
    EXPECT_TRUE(printer->BeginDoc()) << printer->LastError().toStdString();
    DrawTaggedReport(printer->Canvas(), [&] { printer->NewPage(); });
    EXPECT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
    return file;
}

// Draws straight on the writer's canvas and document, the way the printer does, with the stream
// compression level asked for (0 keeps content streams readable as text).
void WriteDirectly(const QString& file, const TPdfTagging& tagging, int level, TPdfVersion version,
                   const std::function<void(TCanvas&, const std::function<void()>&)>& draw) {
    QPrinter qtPrinter(QPrinter::HighResolution);
    qtPrinter.setOutputFormat(QPrinter::PdfFormat);
    qtPrinter.setPageSize(QPageSize(QPageSize::Letter));
    qtPrinter.setFullPage(true);
    TPdfDocument document;
    document.SetTagging(tagging);
    ASSERT_TRUE(document.Open(file, QStringLiteral("Directo"), level, version))
        << document.Error().toStdString();
    TPdfCanvas canvas(&qtPrinter);
    canvas.SetDocument(&document, false);
    canvas.BeginPage();
    draw(canvas, [&] { canvas.BeginPage(); });
    canvas.SetDocument(nullptr, false);
    ASSERT_TRUE(document.Close()) << document.Error().toStdString();
}

// pdfinfo -struct-text's tree, with object numbers (which say nothing here) taken out.
QString StructureText(const QString& file) {
    QString text = QString::fromUtf8(
        RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-struct-text"), file}).value_or(""));
    text.replace(QRegularExpression(QStringLiteral("Object \\d+ 0")), QStringLiteral("Object"));
    return text;
}

QJsonObject QpdfJson(const QString& file) {
    return QJsonDocument::fromJson(
               RunTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), file}).value_or(""))
        .object();
}

// A file's bytes with what tells two runs apart (the identifier and the dates) taken out.
QByteArray WithoutRunMarks(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return {};
    QString bytes = QString::fromLatin1(in.readAll());
    bytes.replace(QRegularExpression(QStringLiteral("/ID \\[<[0-9A-F]{32}> <[0-9A-F]{32}>\\]")),
                  QStringLiteral("/ID [<0> <0>]"));
    bytes.replace(QRegularExpression(QStringLiteral("/CreationDate \\(D:\\d{14}Z\\)")),
                  QStringLiteral("/CreationDate (D:00000000000000Z)"));
    bytes.replace(QRegularExpression(QStringLiteral("<xmp:CreateDate>[^<]*</xmp:CreateDate>")),
                  QStringLiteral("<xmp:CreateDate>0000-00-00T00:00:00Z</xmp:CreateDate>"));
    return bytes.toLatin1();
}

} // namespace

// Files that ask for no tagging, links or outlines are byte for byte what the writer wrote before it
// could tag (files kept in tests/data, written then; made on Debian 12's fonts, so a font update
// means writing them again: VANTREL_WRITE_GOLDEN=1 rewrites them from the writer as it is).
TEST(PdfTags, UntaggedFilesAreUnchanged) {
    QTemporaryDir dir;
    for (const auto& [name, version] :
         {std::pair{"untagged-report.pdf", QPagedPaintDevice::PdfVersion_1_4},
          std::pair{"untagged-report-a1b.pdf", QPagedPaintDevice::PdfVersion_A1b}}) {
        SCOPED_TRACE(name);
        const QString file = dir.filePath(QString::fromLatin1(name));
        {
            auto printer = OwnPdfPrinter(file);
            printer->QtPrinter().setPdfVersion(version);
            printer->Title = QStringLiteral("Pr\u00E9stamo");
            ASSERT_TRUE(printer->BeginDoc()) << printer->LastError().toStdString();
            DrawPlainReport(*printer);
            ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
        }
        EXPECT_QPDF_PASSES(file);
        const QByteArray written = WithoutRunMarks(file);
        const QString golden = QStringLiteral(QT_TESTCASE_SOURCEDIR "/tests/data/") + QLatin1String(name);
        if (qEnvironmentVariableIsSet("VANTREL_WRITE_GOLDEN")) {
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(written);
        }
        QFile kept(golden);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << golden.toStdString();
        const QByteArray before = kept.readAll();
        ASSERT_GT(written.size(), 1000);
        EXPECT_TRUE(written == before) << "differs from " << golden.toStdString() << " (" << written.size()
                                       << " bytes against " << before.size() << ")";
    }
}

// A tagged report reads as its structure: pdfinfo finds the elements in the order they were opened,
// each cell holding its own text, the heading cells heading their columns, and nothing of the header,
// the page numbers, the heading row drawn again on the second page or the picture nobody described.
TEST(PdfTags, TaggedReportReadsAsItsStructure) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString file = PrintTaggedReport(dir, QStringLiteral("tagged.pdf"), false);
    EXPECT_QPDF_PASSES(file);
    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {file}).value_or(""));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Tagged:\\s+yes")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Title:           Pr\u00E9stamo\n"))) << info.toStdString();
    const QString structure = StructureText(file);
    const QString th = QStringLiteral("      TH:\n         /Scope /Column\n        \"%1\"\n");
    const QString td = QStringLiteral("      TD\n        \"%1\"\n");
    QString expected = QStringLiteral("Document\n"
                                      "  H1 (block)\n    \"Tabla de Amortizaci\u00F3n\"\n"
                                      "  P (block)\n    \"Importe del Prestamo: 10000\"\n"
                                      "  P (block)\n    \"Plazo: 3 meses\"\n"
                                      "  Table (block)\n    TR\n");
    for (const QString& heading : kHeadings)
        expected += th.arg(heading);
    for (int row = 0; row < 3; ++row) {
        expected += QStringLiteral("    TR\n");
        for (const QString& cell : TableRow(row))
            expected += td.arg(cell);
    }
    expected += QStringLiteral("  Figure\n    \"\"\n"
                               "  P (block)\n    \"Escr\u00EDbanos: \"\n"
                               "    Link (inline)\n      \"vantrel.example\"\n      Object\n"
                               "  P (block)\n    \"Correo\"\n"
                               "  Link (inline)\n    Object\n");
    EXPECT_EQ(structure.toStdString(), expected.toStdString());
    for (const QString& furniture : {QStringLiteral("Cabecera"), QStringLiteral("P\u00E1gina")})
        EXPECT_FALSE(structure.contains(furniture)) << furniture.toStdString();
    // The artifacts are still drawn: the page's text has them.
    EXPECT_TRUE(PageText(file).contains(QStringLiteral("P\u00E1gina 2 de 2")));
    // The figure reads as its alternative text; the heading cells head their columns.
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    EXPECT_TRUE(bytes.contains("/S /Figure")) << "one figure";
    EXPECT_EQ(bytes.count("/S /Figure"), 1) << "the picture without a text is an artifact";
    EXPECT_TRUE(bytes.contains("/Alt " + PdfTextString(QStringLiteral("Logotipo de Vantrel"))));
    EXPECT_EQ(bytes.count("/S /TH /P"), 3);
    EXPECT_EQ(bytes.count("/A << /O /Table /Scope /Column >>"), 3);
    for (const QByteArray& key : {QByteArray("/MarkInfo << /Marked true >>"), QByteArray("/Lang ("),
                                  QByteArray("/ViewerPreferences << /DisplayDocTitle true >>"),
                                  QByteArray("<pdfuaid:part>1</pdfuaid:part>"), QByteArray("/Tabs /S"),
                                  QByteArray("<rdf:li xml:lang=\"x-default\">Pr\xC3\xA9stamo</rdf:li>")})
        EXPECT_TRUE(bytes.contains(key)) << key.toStdString();
    // Every font embedded, with a map to Unicode.
    const QString fonts = QString::fromUtf8(RunTool(QStringLiteral("pdffonts"), {file}).value_or(""));
    const QStringList fontLines = fonts.split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
    EXPECT_FALSE(fontLines.isEmpty());
    for (const QString& line : fontLines)
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("yes\\s+yes\\s+yes"))))
            << line.toStdString();
}

// The PDF/UA checker passes the tagged report, and PDFBox's validator passes it as PDF/A-1b too: a file
// can be both, its metadata describing the PDF/UA property as PDF/A wants it.
TEST(PdfTags, TaggedReportPassesThePdfUaChecksAndPreflight) {
    REQUIRE_PIKEPDF();
    REQUIRE_PDFBOX();
    QTemporaryDir dir;
    const QString ua = PrintTaggedReport(dir, QStringLiteral("ua.pdf"), false);
    const QString both = PrintTaggedReport(dir, QStringLiteral("both.pdf"), true);
    for (const QString& file : {ua, both}) {
        EXPECT_QPDF_PASSES(file);
        EXPECT_PDFUA_PASSES(file);
    }
    EXPECT_PREFLIGHT_PASSES(both);
    QFile in(both);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    EXPECT_TRUE(bytes.contains("<pdfaSchema:prefix>pdfuaid</pdfaSchema:prefix>"));
    EXPECT_TRUE(bytes.contains("<pdfaid:part>1</pdfaid:part>"));
}

namespace {

// A value of the file's objects in qpdf's JSON, by reference ("12 0 R").
QJsonValue QpdfObject(const QJsonObject& json, const QString& reference) {
    const QJsonArray sections = json.value(QStringLiteral("qpdf")).toArray();
    if (sections.size() < 2) return {};
    return sections[1]
        .toObject()
        .value(QStringLiteral("obj:") + reference)
        .toObject()
        .value(QStringLiteral("value"));
}

// The outline as qpdf reads it: titles, with each entry's kids in brackets and the page and height it
// leads to after an at sign, as "A@1:750[B@1:684],C@2:708".
QString OutlineTree(const QJsonArray& entries) {
    QStringList parts;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        QString part = entry.value(QStringLiteral("title")).toString() + QLatin1Char('@') +
                       QString::number(entry.value(QStringLiteral("destpageposfrom1")).toInt()) +
                       QLatin1Char(':') +
                       QString::number(entry.value(QStringLiteral("dest")).toArray().at(3).toDouble());
        const QJsonArray kids = entry.value(QStringLiteral("kids")).toArray();
        if (!kids.isEmpty()) part += QLatin1Char('[') + OutlineTree(kids) + QLatin1Char(']');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

} // namespace

// Links and outline entries are in tagged and untagged files alike: a Link annotation with a URI
// action over the area drawn (in points from the sheet's lower left corner, corners given either way
// round), no border; the outline nested by level, each entry leading to its page and height, titles
// without control characters. Tagged, each annotation belongs to a Link element and says what it is.
TEST(PdfTags, LinksAndOutlinesLeadWhereTheyShould) {
    QTemporaryDir dir;
    for (const bool tagged : {false, true}) {
        SCOPED_TRACE(tagged ? "tagged" : "untagged");
        QString file = dir.filePath(QStringLiteral("plain.pdf"));
        if (tagged) {
            file = PrintTaggedReport(dir, QStringLiteral("tagged.pdf"), false);
        } else {
            // The structure calls are ignored where tagging is off.
            auto printer = OwnPdfPrinter(file);
            ASSERT_TRUE(printer->BeginDoc());
            DrawTaggedReport(printer->Canvas(), [&] { printer->NewPage(); });
            ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
        }
        EXPECT_QPDF_PASSES(file);
        const QJsonObject json = QpdfJson(file);
        // 1200 pixels an inch on a Letter sheet 792 points high: y pixels down are 792 - y * 0.06 points up.
        EXPECT_EQ(OutlineTree(json.value(QStringLiteral("outlines")).toArray()).toStdString(),
                  "Tabla de Amortizaci\u00F3n@1:750[Detalle de cuotas@1:684],Anexo@2:708[Contacto@2:636]");
        // Tagged, each entry also leads to its element: the one open, or the next one opened.
        QStringList elements;
        for (const QJsonValue& top : json.value(QStringLiteral("outlines")).toArray())
            for (const QJsonValue& entry :
                 QJsonArray{top, top.toObject().value(QStringLiteral("kids")).toArray()[0]}) {
                const QJsonValue element =
                    QpdfObject(json, entry.toObject().value(QStringLiteral("object")).toString())
                        .toObject()
                        .value(QStringLiteral("/SE"));
                elements << (element.isUndefined() ? QStringLiteral("-")
                                                   : QpdfObject(json, element.toString())
                                                         .toObject()
                                                         .value(QStringLiteral("/S"))
                                                         .toString());
            }
        EXPECT_EQ(elements.join(QLatin1Char(' ')).toStdString(),
                  tagged ? "/H1 /Table /Figure /P" : "- - - -");
        const QJsonArray pages = json.value(QStringLiteral("pages")).toArray();
        ASSERT_EQ(pages.size(), 2);
        const QJsonObject page2 =
            QpdfObject(json, pages[1].toObject().value(QStringLiteral("object")).toString()).toObject();
        const QJsonArray annots = page2.value(QStringLiteral("/Annots")).toArray();
        ASSERT_EQ(annots.size(), 2);
        EXPECT_TRUE(QpdfObject(json, pages[0].toObject().value(QStringLiteral("object")).toString())
                        .toObject()
                        .value(QStringLiteral("/Annots"))
                        .isUndefined());
        struct Expected {
            const char* Uri;
            std::vector<double> Rect;
            const char* Contents;
        };
        const Expected expected[] = {
            {"u:https://vantrel.example/pr%C3%A9stamos?a=(1)&b=2",
             {120, 625.2, 192, 636},
             "u:Sitio de Vantrel"},
            {"u:mailto:info@vantrel.example", {42, 607.2, 90, 618}, "u:mailto:info@vantrel.example"}};
        for (int i = 0; i < 2; ++i) {
            const QJsonObject annot = QpdfObject(json, annots[i].toString()).toObject();
            EXPECT_EQ(annot.value(QStringLiteral("/Subtype")).toString(), QStringLiteral("/Link"));
            const QJsonObject action = annot.value(QStringLiteral("/A")).toObject();
            EXPECT_EQ(action.value(QStringLiteral("/S")).toString(), QStringLiteral("/URI"));
            EXPECT_EQ(action.value(QStringLiteral("/URI")).toString().toStdString(), expected[i].Uri);
            const QJsonArray rect = annot.value(QStringLiteral("/Rect")).toArray();
            ASSERT_EQ(rect.size(), 4);
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(rect[k].toDouble(), expected[i].Rect[std::size_t(k)], 0.01) << k;
            EXPECT_EQ(annot.value(QStringLiteral("/Border")).toArray(), QJsonArray({0, 0, 0}));
            // Untagged, there is no Link element whose text the area could take: it reads as its address.
            const std::string contents =
                tagged || i > 0 ? expected[i].Contents : "u:https://vantrel.example/pr\u00E9stamos?a=(1)&b=2";
            EXPECT_EQ(annot.value(QStringLiteral("/Contents")).toString().toStdString(), contents);
            EXPECT_EQ(annot.contains(QStringLiteral("/StructParent")), tagged);
        }
        EXPECT_EQ(page2.value(QStringLiteral("/Tabs")).toString(), tagged ? QStringLiteral("/S") : QString());
        const QJsonObject catalog = QpdfObject(json, QStringLiteral("1 0 R")).toObject();
        EXPECT_EQ(catalog.value(QStringLiteral("/PageMode")).toString(), QStringLiteral("/UseOutlines"));
        EXPECT_EQ(catalog.contains(QStringLiteral("/StructTreeRoot")), tagged);
    }
}

// Entries nest under the nearest entry before them of a lower level, whatever levels they skip; counts
// say how many entries each holds; titles are literal strings when plain ASCII, UTF-16 otherwise.
TEST(PdfTags, OutlineLevelsNestUnderTheNearestLowerOne) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("outline.pdf"));
    WriteDirectly(file, {}, 0, TPdfVersion::V1_4, [](TCanvas& canvas, const std::function<void()>& newPage) {
        // Level, and why it lands where it does.
        const std::pair<const char*, int> entries[] = {
            {"A", 0},       // first, at the top
            {"B", 2},       // skips level 1: still under A
            {"C", 1},       // under A, after B
            {"D", 3},       // under C
            {"E", 0},       // back at the top
            {"F", -5},      // below 0 is 0: at the top
            {"G", 1},       // under F
            {"\u00D1u", 1}, // under F; not ASCII
        };
        for (std::size_t i = 0; i < std::size(entries); ++i) {
            if (i == 4) newPage();
            canvas.AddBookmark(QString::fromUtf8(entries[i].first), entries[i].second, 1200 + int(i) * 100);
        }
    });
    EXPECT_QPDF_PASSES(file);
    const QJsonObject json = QpdfJson(file);
    const QJsonArray outline = json.value(QStringLiteral("outlines")).toArray();
    EXPECT_EQ(OutlineTree(outline).toStdString(),
              "A@1:720[B@1:714,C@1:708[D@1:702]],E@2:696,F@2:690[G@2:684,\u00D1u@2:678]");
    const auto count = [&](const QJsonValue& entry) {
        return QpdfObject(json, entry.toObject().value(QStringLiteral("object")).toString())
            .toObject()
            .value(QStringLiteral("/Count"))
            .toInt(-1);
    };
    EXPECT_EQ(count(outline[0]), 3);
    EXPECT_EQ(count(outline[1]), -1) << "no kids, no count";
    EXPECT_EQ(count(outline[2]), 2);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    EXPECT_TRUE(bytes.contains("<< /Type /Outlines /First ") && bytes.contains(" /Count 8 >>"));
    EXPECT_TRUE(bytes.contains("/Title (A) "));
    EXPECT_TRUE(bytes.contains("/Title <FEFF00D10075> "));
}

// Links lead only where it is safe to go, and odd areas neither crash nor make links off the sheet.
TEST(PdfTags, LinksGoOnlyToSafeAddresses) {
    struct Row {
        const char* Url;
        bool Safe;
        const char* Why;
    };
    const Row rows[] = {
        {"https://vantrel.example/a?b=c#d", true, "a web address"},
        {"HTTP://VANTREL.EXAMPLE", true, "schemes and hosts are not case-sensitive"},
        {"  https://vantrel.example  ", true, "surrounding blanks are dropped"},
        {"mailto:info@vantrel.example?subject=Pr%C3%A9stamo", true, "an e-mail address"},
        {"https://xn--prstamo-dya.example/", true, "an international domain in its ASCII form"},
        {"javascript:alert(1)", false, "runs code in the reader"},
        {"JavaScript:alert(1)", false, "in any case"},
        {"file:///etc/passwd", false, "opens a file on the reader's machine"},
        {"data:text/html,<b>x</b>", false, "carries its own content"},
        {"ftp://vantrel.example/a", false, "left to whatever program a system has for it"},
        {"vantrel.example/a", false, "relative: no scheme"},
        {"https://", false, "no host"},
        {"https://user:secret@vantrel.example/", false, "a password in the clear"},
        {"https://bank.example@vantrel.example/", false, "a user name that misleads"},
        {"https://vantrel.example/\x01", false, "a control character"},
        {"https://vantrel.example/a b", false, "a blank inside"},
        {"mailto:", false, "no address"},
        {"", false, "nothing"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(SafeLinkUrl(QString::fromUtf8(row.Url)).isValid(), row.Safe) << row.Url << ": " << row.Why;
    EXPECT_FALSE(
        SafeLinkUrl(QStringLiteral("https://vantrel.example/") + QString(5000, QLatin1Char('a'))).isValid())
        << "too long";

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("links.pdf"));
    WriteDirectly(
        file, {true, false, QStringLiteral("es-ES")}, TPdfDocument::kDefaultLevel, TPdfVersion::V1_4,
        [](TCanvas& canvas, const std::function<void()>&) {
            const QString url = QStringLiteral("https://vantrel.example/");
            EXPECT_FALSE(canvas.AddLink(TRect{100, 100, 900, 300}, QStringLiteral("javascript:alert(1)")));
            EXPECT_TRUE(canvas.AddLink(TRect{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, url)) << "cut to the sheet";
            EXPECT_FALSE(canvas.AddLink(TRect{100, 100, 100, 300}, url)) << "no width";
            EXPECT_FALSE(canvas.AddLink(TRect{-900, 100, -100, 300}, url)) << "off the sheet";
            EXPECT_FALSE(canvas.AddLink(TRect{100, 20000, 900, 30000}, url)) << "below the sheet";
            canvas.AddBookmark(QStringLiteral("Far down"), 0, INT_MAX);
        });
    EXPECT_QPDF_PASSES(file);
    const QJsonObject json = QpdfJson(file);
    const QJsonArray pages = json.value(QStringLiteral("pages")).toArray();
    ASSERT_EQ(pages.size(), 1);
    const QJsonArray annots = QpdfObject(json, pages[0].toObject().value(QStringLiteral("object")).toString())
                                  .toObject()
                                  .value(QStringLiteral("/Annots"))
                                  .toArray();
    ASSERT_EQ(annots.size(), 1);
    EXPECT_EQ(QpdfObject(json, annots[0].toString()).toObject().value(QStringLiteral("/Rect")).toArray(),
              QJsonArray({0, 0, 612, 792}));
    EXPECT_EQ(OutlineTree(json.value(QStringLiteral("outlines")).toArray()).toStdString(), "Far down@1:0");
}

// The checker finds each rule broken: files written with their streams uncompressed and then broken
// in one place each (a same-length change, so the file stays readable), and a file that claims PDF/UA
// without being tagged. The file unbroken passes.
TEST(PdfTags, TheCheckerFindsEachBrokenRule) {
    REQUIRE_PIKEPDF();
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.pdf"));
    WriteDirectly(good, {true, true, QStringLiteral("es-ES")}, 0, TPdfVersion::V1_4, DrawTaggedReport);
    EXPECT_QPDF_PASSES(good);
    EXPECT_PDFUA_PASSES(good);
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();

    struct Row {
        const char* Name;
        QRegularExpression From;
        const char* To; // the same length as what it replaces
        const char* Rule;
    };
    const Row rows[] = {
        {"not marked", QRegularExpression(QStringLiteral("/Marked true")), "/Marked null", "MarkInfo"},
        {"no language", QRegularExpression(QStringLiteral("/Lang \\(")), "/Lanx (", "language"},
        {"title not shown", QRegularExpression(QStringLiteral("/DisplayDocTitle true")),
         "/DisplayDocTitle null", "DisplayDocTitle"},
        {"not claimed", QRegularExpression(QStringLiteral("<pdfuaid:part>1<")), "<pdfuaid:part>2<",
         "pdfuaid"},
        {"no title in the metadata", QRegularExpression(QStringLiteral("/dc/elements/1.1/")),
         "/dc/elements/1.x/", "dc:title"},
        {"figure without text", QRegularExpression(QStringLiteral("/Alt ")), "/Xlt ", "figures have"},
        {"table without heading cells", QRegularExpression(QStringLiteral("/S /TH ")), "/S /TD ",
         "tables have heading cells"},
        {"cell outside a row", QRegularExpression(QStringLiteral("/S /TR ")), "/S /P  ",
         "table cells lie in rows"},
        {"made-up type", QRegularExpression(QStringLiteral("/S /H1 ")), "/S /Hx ", "standard"},
        {"tab order", QRegularExpression(QStringLiteral("/Tabs /S")), "/Tabs /R", "Tabs /S"},
        {"link in no Link element", QRegularExpression(QStringLiteral("/S /Link ")), "/S /Span ",
         "link annotations lie in Link elements"},
        {"annotation not in the tree", QRegularExpression(QStringLiteral("/Type /OBJR")), "/Type /OBJX",
         "annotations are in the structure tree"},
        {"annotation says nothing", QRegularExpression(QStringLiteral("/Contents \\(mailto")),
         "/Contentx (mailto", "annotations say what they are"},
        {"content outside the tree", QRegularExpression(QStringLiteral("/TD <</MCID")), "/TD <</MCIX",
         "every page's content is tagged"},
        {"page without its parents", QRegularExpression(QStringLiteral("/StructParents ")), "/StructParentz ",
         "StructParents"},
        {"font without a Unicode map", QRegularExpression(QStringLiteral("/ToUnicode ")), "/ToUnicodx ",
         "ToUnicode"},
        {"font not embedded", QRegularExpression(QStringLiteral("/FontFile2 ")), "/FontFilex ", "embedded"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.Name);
        QString text = QString::fromLatin1(bytes);
        const QString to = QString::fromLatin1(row.To);
        ASSERT_TRUE(row.From.match(text).hasMatch());
        text.replace(row.From, to);
        ASSERT_EQ(text.size(), bytes.size()) << "the change keeps every object where it was";
        const QString broken = dir.filePath(QStringLiteral("broken.pdf"));
        QFile out(broken);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text.toLatin1());
        out.close();
        QString report;
        EXPECT_EQ(RunPdfUaCheck(broken, &report), 1) << report.toStdString();
        EXPECT_TRUE(report.contains(QLatin1String(row.Rule))) << report.toStdString();
    }

    // Untagged, claiming PDF/UA all the same (only the document's own interface lets a caller do so).
    const QString claimed = dir.filePath(QStringLiteral("claimed.pdf"));
    WriteDirectly(claimed, {false, true, QStringLiteral("es-ES")}, 0, TPdfVersion::V1_4, DrawTaggedReport);
    QString report;
    EXPECT_EQ(RunPdfUaCheck(claimed, &report), 1) << report.toStdString();
    for (const char* rule : {"structure tree", "every page's content is tagged", "MarkInfo", "language"})
        EXPECT_TRUE(report.contains(QLatin1String(rule))) << rule << " in " << report.toStdString();
    EXPECT_FALSE(report.contains(QLatin1String("pdfuaid"))) << "it does claim it";
    EXPECT_EQ(RunPdfUaCheck(dir.filePath(QStringLiteral("missing.pdf")), &report), 2);
}

// Calls out of order are taken soundly: an End that matches no Begin is ignored, elements open at a
// page's end go on on the next one (artifacts too), elements open at the document's end are closed,
// drawing outside any element (or directly in a table) is an artifact, tags inside an artifact make no
// element, nesting past a hundred levels goes into the innermost element kept. The file passes.
TEST(PdfTags, CallsOutOfOrderAreTakenSoundly) {
    REQUIRE_POPPLER();
    REQUIRE_PIKEPDF();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("odd.pdf"));
    WriteDirectly(file, {true, true, QStringLiteral("es-ES")}, TPdfDocument::kDefaultLevel, TPdfVersion::V1_4,
                  [](TCanvas& canvas, const std::function<void()>& newPage) {
                      canvas.Font = TFont{QStringLiteral("Arial"), 10, 0, clBlack};
                      canvas.Brush = TBrush{clWhite, bsClear};
                      canvas.EndTag();
                      canvas.EndArtifact();
                      canvas.TextOut(100, 100, QStringLiteral("untagged"));
                      canvas.BeginTag(Tag(TStructRole::P));
                      canvas.EndArtifact(); // ignored: the paragraph stays open
                      canvas.TextOut(100, 300, QStringLiteral("one"));
                      canvas.EndTag();
                      canvas.BeginArtifact(TArtifactKind::Layout);
                      canvas.EndTag(); // ignored: the artifact stays open
                      canvas.TextOut(100, 500, QStringLiteral("furniture"));
                      canvas.BeginTag(Tag(TStructRole::P)); // inside an artifact: no element
                      canvas.TextOut(100, 700, QStringLiteral("more furniture"));
                      newPage();
                      canvas.TextOut(100, 100, QStringLiteral("still furniture"));
                      canvas.EndTag();
                      canvas.EndArtifact();
                      canvas.BeginTag(Tag(TStructRole::Table));
                      canvas.TextOut(100, 300, QStringLiteral("loose in the table"));
                      canvas.BeginTag(Tag(TStructRole::TR));
                      canvas.BeginTag(Tag(TStructRole::TH));
                      canvas.TextOut(100, 500, QStringLiteral("two"));
                      newPage();
                      canvas.TextOut(100, 100, QStringLiteral("three"));
                      for (int depth = 0; depth < 150; ++depth)
                          canvas.BeginTag(Tag(TStructRole::Link, QStringLiteral("deep")));
                      canvas.TextOut(100, 300, QStringLiteral("four"));
                      for (int depth = 0; depth < 150; ++depth)
                          canvas.EndTag();
                      canvas.TextOut(100, 500, QStringLiteral("five"));
                      // The TH, the TR and the table are left open.
                  });
    EXPECT_QPDF_PASSES(file);
    EXPECT_PDFUA_PASSES(file);
    QString structure = StructureText(file);
    // The hundred nested links, as one line each.
    const qsizetype links = structure.count(QStringLiteral("Link (inline)"));
    EXPECT_GE(links, 95);
    EXPECT_LE(links, 100);
    structure.replace(QRegularExpression(QStringLiteral("( *Link \\(inline\\)\\n)+ *")),
                      QStringLiteral("Links\n"));
    EXPECT_EQ(structure.toStdString(),
              "Document\n"
              "  P (block)\n    \"one\"\n"
              "  Table (block)\n    TR\n      TH\n        \"two\"\n        \"three\"\n"
              "Links\n\"four\"\n"
              "        \"five\"\n");
    const QString text = PageText(file);
    for (const char* drawn : {"untagged", "furniture", "still furniture", "loose in the table"})
        EXPECT_TRUE(text.contains(QLatin1String(drawn))) << drawn;
}

// Qt's PDF engine has no structure, links or outlines: asked for a tagged PDF/UA file, it writes its
// usual untagged one, and the calls change nothing.
TEST(PdfTags, QtsPdfEngineIgnoresTagsLinksAndOutlines) {
    REQUIRE_POPPLER();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("qt.pdf"));
    auto printer = OwnPdfPrinter(file);
    printer->SetPdfWriter(TQtPrinter::TPdfWriter::Qt);
    printer->SetPdfUa(true);
    ASSERT_TRUE(printer->BeginDoc());
    TCanvas& canvas = printer->Canvas();
    canvas.Font = TFont{QStringLiteral("Arial"), 10, 0, clBlack};
    canvas.BeginTag(TStructTag::Heading(2));
    canvas.TextOut(600, 600, QStringLiteral("Heading"));
    canvas.EndTag();
    canvas.EndTag();
    canvas.BeginArtifact(TArtifactKind::Pagination);
    EXPECT_FALSE(canvas.AddLink(TRect{600, 600, 1800, 800}, QStringLiteral("https://vantrel.example/")));
    canvas.AddBookmark(QStringLiteral("Heading"), 0, 600);
    ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
    const QString info = QString::fromUtf8(RunTool(QStringLiteral("pdfinfo"), {file}).value_or(""));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Tagged:\\s+no")))) << info.toStdString();
    EXPECT_TRUE(PageText(file).contains(QStringLiteral("Heading")));
}

// A tagged file is the same whether its pages (with their elements and annotations) are written by a
// second thread or in turn; and a long one, whose parent tree spreads over several nodes, passes the
// checks, each page's content leading back to its elements.
TEST(PdfTags, ASecondThreadWritesTheSameTaggedFile) {
    REQUIRE_PIKEPDF();
    QTemporaryDir dir;
    std::map<bool, QByteArray> files;
    for (const bool worker : {false, true}) {
        const QString file = dir.filePath(worker ? QStringLiteral("worker.pdf") : QStringLiteral("one.pdf"));
        auto printer = OwnPdfPrinter(file);
        printer->SetPdfWorkerThread(worker);
        printer->SetPdfUa(true);
        printer->Title = QStringLiteral("Threads");
        ASSERT_TRUE(printer->BeginDoc());
        TCanvas& canvas = printer->Canvas();
        canvas.Font = TFont{QStringLiteral("Times New Roman"), 10, 0, clBlack};
        canvas.BeginTag(Tag(TStructRole::Table));
        for (int page = 1; page <= 150; ++page) {
            if (page > 1) printer->NewPage();
            canvas.AddBookmark(QStringLiteral("Page %1").arg(page), page % 3, 600);
            canvas.BeginArtifact(TArtifactKind::Pagination);
            canvas.TextOut(600, 300, QStringLiteral("Page %1").arg(page));
            canvas.EndArtifact();
            for (int row = 0; row < 4; ++row) {
                canvas.BeginTag(Tag(TStructRole::TR));
                for (int column = 0; column < 3; ++column) {
                    TStructTag cell = Tag(page == 1 && row == 0 ? TStructRole::TH : TStructRole::TD);
                    TaggedText(canvas, cell, 600 + column * 2000, 600 + row * 200,
                               QStringLiteral("%1.%2.%3").arg(page).arg(row).arg(column));
                }
                canvas.EndTag();
            }
            canvas.BeginTag(Tag(TStructRole::TR));
            canvas.BeginTag(Tag(TStructRole::TD));
            canvas.BeginTag(Tag(TStructRole::Link));
            canvas.TextOut(600, 1600, QStringLiteral("link"));
            EXPECT_TRUE(
                canvas.AddLink(TRect{600, 1600, 1200, 1800}, QStringLiteral("https://vantrel.example/")));
            canvas.EndTag();
            canvas.EndTag();
            canvas.EndTag();
        }
        ASSERT_TRUE(printer->EndDoc()) << printer->LastError().toStdString();
        EXPECT_QPDF_PASSES(file);
        if (worker) EXPECT_PDFUA_PASSES(file);
        files[worker] = WithoutRunMarks(file);
    }
    EXPECT_GT(files[false].size(), 100 * 1000);
    EXPECT_TRUE(files[false] == files[true]) << "the files differ";
    // 150 pages and 150 annotations: more keys than a node of the parent tree holds.
    EXPECT_TRUE(files[true].contains("/Limits [0 "));
}

// Tagged files declare the language asked for, by default the locale's; a text that is no language
// tag is refused.
TEST(PdfTags, TheLanguageIsTheLocalesUnlessAsked) {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    TQtPrinter printer;
    EXPECT_EQ(printer.PdfLanguage(), QStringLiteral("es-ES"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(printer.PdfLanguage(), QStringLiteral("en-US"));
    QLocale::setDefault(saved);
    const struct {
        const char* Tag;
        bool Taken;
    } rows[] = {{"de-AT", true},     {"sr-Latn-RS", true}, {"es_ES", false},
                {"(es) /JS", false}, {"e", false},         {"", true}};
    for (const auto& row : rows) {
        const QString before = printer.PdfLanguage();
        EXPECT_EQ(printer.SetPdfLanguage(QString::fromLatin1(row.Tag)), row.Taken) << row.Tag;
        if (!row.Taken) {
            EXPECT_EQ(printer.PdfLanguage(), before) << row.Tag;
        }
    }
    EXPECT_EQ(printer.PdfLanguage(),
              saved.name() == QLatin1String("C") ? QStringLiteral("en-US") : saved.name().replace(u'_', u'-'))
        << "empty brings back the default";

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lang.pdf"));
    auto writer = OwnPdfPrinter(file);
    writer->SetPdfTagged(true);
    ASSERT_TRUE(writer->SetPdfLanguage(QStringLiteral("de-AT")));
    ASSERT_TRUE(writer->BeginDoc());
    ASSERT_TRUE(writer->EndDoc());
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    EXPECT_TRUE(bytes.contains("/Lang (de-AT)"));
    EXPECT_FALSE(bytes.contains("pdfuaid")) << "tagged, not claimed";
    // No title given: readers show the file's name.
    EXPECT_TRUE(bytes.contains("<rdf:li xml:lang=\"x-default\">lang</rdf:li>"));
}
