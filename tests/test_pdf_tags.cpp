// SPDX-License-Identifier: MIT
// Tagged PDF from the printer's own writer: the structure the canvas is told about, artifacts, links,
// outlines, and files that stay as they were when nothing of it is asked for. Files are read back with
// poppler's pdfinfo, qpdf, PDFBox's validator and the PDF/UA checker of the test scripts.
#include "platform/qt/pdf_document.h"
#include "support/pdf_tools.h"
#include <vantrel/platform/qt/qt_graphic.h>
#include <vantrel/platform/qt/qt_printer.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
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
