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
