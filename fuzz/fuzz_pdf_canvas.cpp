// Fuzz target: the printer's own PDF writer. Any sequence of canvas calls (texts of any UTF-16, including
// lone surrogates and control characters, in several faces and styles; shapes and lines at any
// coordinates; pens, brushes and hatches; pictures with and without transparency; new pages) is drawn
// into a PDF file, plain or PDF/A-1b, and the file must come out whole: its cross-reference table points
// at every object.
#include "qt_fuzz_init.h"
#include <vantrel/platform/qt/qt_graphic.h>
#include <vantrel/platform/qt/qt_printer.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

namespace {

using namespace vantrel;

// Writes the broken promise to stderr and aborts, which libFuzzer reports as a crash and keeps the
// input for.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_pdf_canvas: %s\n", what);
    std::abort();
}

// Half the time any int at all, INT_MIN and INT_MAX included, so overflow in the canvas's
// arithmetic is reached; otherwise a moderate range where most shapes fall on or near the page.
int Coordinate(FuzzedDataProvider& in) {
    return in.ConsumeBool() ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange<int>(-2000, 14000);
}

// Up to 40 UTF-16 units; one unit in two is drawn from any 16-bit value, so lone surrogates,
// control characters and unassigned units all reach the text code.
QString Text(FuzzedDataProvider& in) {
    QString text;
    const int length = in.ConsumeIntegralInRange<int>(0, 40);
    for (int i = 0; i < length; ++i) {
        // Mostly characters of the scripts a report uses; now and then any code unit at all.
        const char16_t unit = in.ConsumeBool() ? char16_t(in.ConsumeIntegralInRange<int>(0x20, 0x17F))
                                               : in.ConsumeIntegral<char16_t>();
        text += QChar(unit);
    }
    return text;
}

// Every object the cross-reference table lists starts where it says.
void CheckFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) Fail("the finished file cannot be read");
    const QByteArray pdf = file.readAll();
    if (!pdf.startsWith("%PDF-1.4\n") || !pdf.endsWith("%%EOF\n")) Fail("the file is not whole");
    // The last "startxref\n" is the one a reader uses; the ten characters of that marker are
    // skipped to reach the offset on the next line.
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (startxref < 0) Fail("no startxref");
    // A line that is not a number gives 0, which then fails the check below unless the table
    // really sits at offset 0.
    const qsizetype xref = pdf.mid(startxref + 10).split('\n').value(0).toLongLong();
    if (pdf.mid(xref, 5) != "xref\n") Fail("startxref does not point at the table");
    const QList<QByteArray> lines = pdf.mid(xref, pdf.indexOf("trailer", xref) - xref).split('\n');
    const int count = lines.value(1).split(' ').value(1).toInt();
    // Object 0 is the free list's head and has no body, so checking starts at 1; a count of 0 or 1
    // checks nothing.
    for (int object = 1; object < count; ++object) {
        const qsizetype offset = lines.value(2 + object).left(10).toLongLong();
        const QByteArray header = QByteArray::number(object) + " 0 obj\n";
        if (pdf.mid(offset, header.size()) != header) Fail("an object is not where the table says");
    }
}

} // namespace

// Qt is set up once per process, from the program's path, before the first input runs.
extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    vantrel::fuzz::InitQt((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // The folder and the printer are made once and reused by every input, so each input writes
    // over the same file and must set up the printer's output again before BeginDoc.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fuzz.pdf"));
    static TQtPrinter printer;
    printer.SelectPdfOutput();
    printer.SetPdfFile(path);
    printer.SetPdfWriter(TQtPrinter::TPdfWriter::Own);
    printer.QtPrinter().setColorMode(in.ConsumeBool() ? QPrinter::Color : QPrinter::GrayScale);
    // Plain files and PDF/A-1b ones (hard masks for pictures, metadata with the title in XML).
    printer.QtPrinter().setPdfVersion(in.ConsumeBool() ? QPagedPaintDevice::PdfVersion_1_4
                                                       : QPagedPaintDevice::PdfVersion_A1b);
    printer.Title = Text(in);
    // The folder is a writable temporary one, so a job that does not start there is counted as a
    // fault.
    if (!printer.BeginDoc()) Fail("a PDF job in a temporary folder does not start");

    TCanvas& canvas = printer.Canvas();
    // An empty name and a face that does not exist make the font lookup fall back.
    static const char* const faces[] = {
        "Arial",       "Times New Roman", "Courier New", "DejaVu Sans",          "Helvetica",
        "Courier",     "Nimbus Roman",    "P052",        "DejaVu Math TeX Gyre", "",
        "No Such Face"};
    // Kept across iterations and cleared before each polygon, so its storage is reused.
    std::vector<TPointI> points;
    // Runs until the input is spent; each step first takes a selector, and calls after the last
    // byte get the provider's default values.
    while (in.remaining_bytes() > 0) {
        switch (in.ConsumeIntegralInRange<int>(0, 12)) {
        case 0:
            // Sizes from -300 to 300 include zero and negative ones, and the style is any byte.
            canvas.Font = TFont{QString::fromLatin1(in.PickValueInArray(faces)),
                                in.ConsumeIntegralInRange<int>(-300, 300), in.ConsumeIntegral<std::uint8_t>(),
                                in.ConsumeIntegral<TColor>()};
            break;
        case 1:
            canvas.Pen = TPen{in.ConsumeIntegralInRange<int>(-5, 200), in.ConsumeIntegral<TColor>(),
                              TPenStyle(in.ConsumeIntegralInRange<int>(0, 6)),
                              TPenMode(in.ConsumeIntegralInRange<int>(0, 15))};
            break;
        case 2:
            canvas.Brush =
                TBrush{in.ConsumeIntegral<TColor>(), TBrushStyle(in.ConsumeIntegralInRange<int>(0, 7))};
            break;
        case 3: {
            const QString text = Text(in);
            // Both measures are taken before drawing, and a negative one fails the run.
            const int width = canvas.TextWidth(text);
            if (width < 0 || canvas.TextHeight(text) < 0) Fail("a text measures negative");
            canvas.TextOut(Coordinate(in), Coordinate(in), text);
            break;
        }
        case 4:
            canvas.MoveTo(Coordinate(in), Coordinate(in));
            canvas.LineTo(Coordinate(in), Coordinate(in));
            break;
        case 5:
            // All four values are drawn independently, so rectangles may be reversed, empty or at
            // the limits of int.
            canvas.FillRect(TRect{Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in)});
            break;
        case 6:
            canvas.FrameRect(TRect{Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in)});
            break;
        case 7:
            canvas.Ellipse(Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in));
            break;
        case 8: {
            // A braced list is evaluated left to right, so the eight values come from the input in
            // a fixed order; the order of function arguments is left open by the language.
            const int c[8] = {Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in),
                              Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in)};
            if (in.ConsumeBool())
                canvas.Arc(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
            else
                canvas.Pie(c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]);
            break;
        }
        case 9: {
            points.clear();
            // Zero to twelve points, so empty and one-point shapes are drawn too.
            const int n = in.ConsumeIntegralInRange<int>(0, 12);
            for (int i = 0; i < n; ++i)
                points.push_back({Coordinate(in), Coordinate(in)});
            if (in.ConsumeBool())
                canvas.Polygon(points);
            else
                canvas.Polyline(points);
            break;
        }
        case 10: {
            // A 1 to 8 pixel image filled with one fuzzed ARGB value, so its alpha may be anything
            // from opaque to clear and the transparency paths are reached.
            QImage image(in.ConsumeIntegralInRange<int>(1, 8), in.ConsumeIntegralInRange<int>(1, 8),
                         QImage::Format_ARGB32);
            image.fill(QColor::fromRgba(in.ConsumeIntegral<QRgb>()));
            const auto graphic =
                TQtGraphic::FromImage(image, in.ConsumeBool() ? TGraphicKind::Icon : TGraphicKind::Bitmap);
            canvas.StretchDraw(TRect{Coordinate(in), Coordinate(in), Coordinate(in), Coordinate(in)},
                               *graphic);
            break;
        }
        case 11:
            // A new page goes through the printer rather than the canvas, so the page structure of
            // the file grows.
            printer.NewPage();
            break;
        case 12:
            canvas.FloodFill(Coordinate(in), Coordinate(in), in.ConsumeIntegral<TColor>(), fsSurface);
            break;
        }
    }
    // The printer's own error text is what the crash report shows.
    if (!printer.EndDoc()) Fail(printer.LastError().toUtf8().constData());
    // Only a file the printer reports as finished is checked against its cross-reference table.
    CheckFile(path);
    return 0;
}
