// Fuzz target: a print run driven by arbitrary bytes. The bytes choose where the run draws (recorded on
// the test platform, or straight onto a test canvas or a Qt page image), then a sequence of the print
// object's public operations with arbitrary arguments, event handlers that run more of them, and the end
// of the run (Quit with the preview replaying every page, Quit printing, or Abort). After the run ends,
// what Quit and Abort promise is checked: nothing left open and the printer's settings given back.
#include "platform/test/test_platform.h"
#include "print/arith.h"
#include "qt_fuzz_init.h"
#include <vantrel/platform/qt/qt_canvas.h>
#include <vantrel/platform/qt/qt_graphic.h>
#include <vantrel/print/print_object.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>
#include <memory>
#include <vector>

namespace {

using namespace vantrel;

// Writes the broken promise to stderr and aborts, so libFuzzer keeps the input as a crash.
[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_print_run: %s\n", what);
    std::abort();
}

// Negating the quiet NaN flips its sign bit, so NaN reaches the code with either sign.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Values at the edges of every conversion: the markers, the limits of int, Word and float, and sizes a
// report really uses.
constexpr float kSpecialFloats[] = {
    kNaN,          -kNaN,          kInf,          -kInf,    0.0f,     -0.0f,    -1.0f,   -2.0f,
    -0.5f,         -3.0f,          1e30f,         -1e30f,   FLT_MAX,  -FLT_MAX, FLT_MIN, 1e-30f,
    2147483648.0f, -2147483648.0f, 4294967296.0f, 65535.0f, 65536.0f, 1e9f,     0.001f,  0.25f,
    0.5f,          1.0f,           2.0f,          8.5f,     11.0f,    25.4f,    96.0f,   600.0f,
    1e5f,          -1e5f,          3.4e38f,       0.52f,    -0.01f,   -0.009f,  1e-45f};

// Page-number texts, including ones that must never reach printf.
const char* const kFormats[] = {"Page %d",  "%s%n%x", "%d%d",      "%1024d",  "%1025d", "%99999999999d",
                                "%",        "%%",     "%-+ 08.3d", "%.1024d", "Page",   "%n",
                                "%p%p%p%p", "%ls",    "%5$d",      "%*d"};

// An empty name, an old bitmap face name and a name no system has make font lookup fall back.
const char* const kFontNames[] = {"Arial", "Times New Roman", "Courier New",
                                  "",      "MS Sans Serif",   "No Such Font At All"};

// Scales passed to SetScale and used for preview replays, 1.0 being full size.
constexpr float kZoomSteps[] = {0.52f, 0.7f, 0.8f, 0.9f, 1.0f};

// Turns the input into arguments and operations on one print object; the body of the run and every
// handler draw from the same provider and share one budget of operations and one nesting depth.
class TFuzzRun {
public:
    // qtCanvas is true only when the run draws onto the Qt page image, and it shortens the long
    // texts.
    TFuzzRun(FuzzedDataProvider& in, TTestPlatform& platform, TKpPrintObject& prn, bool qtCanvas)
        : in_(in), platform_(platform), prn_(prn), qt_(qtCanvas) {}

    // Shared by the body and all handlers: the top-level Ops(1000) still stops after 300
    // operations in all.
    int OpsLeft = 300;
    // Both canvases are set by the caller after construction and handed to the print object by the
    // canvas-switching and new-run operations.
    TCanvas* DirectCanvas = nullptr;
    TCanvas* QtCanvas = nullptr;
    // The printer's settings before the first run: each run gives back what it found (a Start inside a
    // run ends that run first), so they hold after the last one unless a call outside a run wrote them.
    TDevMode StartMode;
    // Set when a call writes the printer's settings outside a run, which excuses the final paper
    // and orientation check.
    bool PrinterChanged = false;
    // A caller that hands the object a canvas of its own outside a run keeps it there.
    bool CanvasChosen = false;

    // One of five sources: edge values, small reals, raw bit patterns that give every float
    // including NaN payloads and subnormals, whole numbers from -2 to 1200, and sizes from 0 to
    // 12.
    float Float() {
        switch (in_.ConsumeIntegralInRange<int>(0, 4)) {
        case 0:
            return in_.PickValueInArray(kSpecialFloats);
        case 1:
            return in_.ConsumeFloatingPointInRange<float>(-20.0f, 20.0f);
        case 2: {
            const std::uint32_t bits = in_.ConsumeIntegral<std::uint32_t>();
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return value;
        }
        case 3:
            return float(in_.ConsumeIntegralInRange<int>(-2, 1200));
        default:
            return in_.ConsumeFloatingPointInRange<float>(0.0f, 12.0f);
        }
    }

    // A Y argument: the line markers often, so the paging paths are reached.
    float Y() {
        // Two of the four selector values give the line markers -1 and -2, so the paging paths are
        // taken often.
        switch (in_.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            return -1.0f;
        case 1:
            return -2.0f;
        default:
            return Float();
        }
    }

    Word W() {
        // Small counts, the byte and Word edges 255, 256, 32767 and 65535, and numbers around 10
        // and 20.
        static constexpr Word special[] = {0, 1, 2, 3, 10, 11, 20, 21, 100, 240, 255, 256, 32767, 65535};
        return in_.ConsumeBool() ? in_.PickValueInArray(special) : in_.ConsumeIntegral<Word>();
    }

    int I() {
        // The edges of int and of Word (65535 and 65536) mixed with small values.
        static constexpr int special[] = {0, 1, -1, 2, 10, 11, 20, 21, 65535, 65536, INT_MAX, INT_MIN, -2};
        return in_.ConsumeBool() ? in_.PickValueInArray(special) : in_.ConsumeIntegral<int>();
    }

    TColor Color() {
        // Either any value of the type, including bits above the low 24, or one within 0 to
        // 0xFFFFFF.
        return in_.ConsumeBool() ? in_.ConsumeIntegral<TColor>()
                                 : in_.ConsumeIntegralInRange<TColor>(0, 0xFFFFFF);
    }

    QString Text() {
        QString text = MakeText();
        if (Trace()) {
            // Lists at most the first 40 units, in hex, so texts with lone surrogates or control
            // characters can be copied into a test.
            std::fprintf(stderr, "  text of %lld units:", (long long)text.size());
            for (qsizetype i = 0; i < std::min<qsizetype>(text.size(), 40); ++i)
                std::fprintf(stderr, " %04x", text[i].unicode());
            std::fprintf(stderr, "\n");
        }
        return text;
    }

    // FUZZ_TRACE=1 lists the operations an input runs and the texts it passes, for turning a crash into
    // a test.
    static bool Trace() {
        // The environment is read once per process.
        static const bool trace = qEnvironmentVariableIsSet("FUZZ_TRACE");
        return trace;
    }

    QString MakeText() {
        // Three of the eight selector values fall to the default, random UTF-8, which fromUtf8
        // turns into text even when the bytes are not valid.
        switch (in_.ConsumeIntegralInRange<int>(0, 7)) {
        case 0:
            return {};
        case 1:
            return QString::fromLatin1(in_.PickValueInArray(kFormats));
        case 2: {
            // Long texts; on the Qt canvas wrapping measures every prefix, so they stay shorter there.
            const int length = in_.ConsumeIntegralInRange<int>(200, qt_ ? 600 : 2000);
            // All one character, either 'W' or spaces, 200 to 600 units on the Qt canvas and up to
            // 2000 elsewhere.
            return QString(length, in_.ConsumeBool() ? QChar(u'W') : QChar(u' '));
        }
        case 3: {
            // Raw UTF-16 units: lone surrogates, control characters, anything.
            const std::string bytes = in_.ConsumeRandomLengthString(64);
            // An odd trailing byte is dropped, and the bytes are read as UTF-16 units in the
            // machine's byte order.
            return QString(reinterpret_cast<const QChar*>(bytes.data()), qsizetype(bytes.size() / 2));
        }
        case 4:
            return QStringLiteral("a b c d e f g h i j k l m n o p q r s t u v w x y z 0 1 2 3 4 5 6 7 8 9");
        default: {
            const std::string bytes = in_.ConsumeRandomLengthString(80);
            return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        }
        }
    }

    QString FontName() {
        // A known name, or up to 40 units of arbitrary text.
        return in_.ConsumeBool() ? QString::fromLatin1(in_.PickValueInArray(kFontNames)) : Text().left(40);
    }

    TFont Font() {
        TFont font;
        font.Name = FontName();
        // Half the time -4 to 72 points, so zero and negative sizes come up; otherwise any int.
        font.Size = in_.ConsumeBool() ? in_.ConsumeIntegralInRange<int>(-4, 72) : I();
        font.Style = in_.ConsumeIntegral<std::uint8_t>();
        font.Color = Color();
        return font;
    }

    std::vector<float> Values() {
        const int count = in_.ConsumeIntegralInRange<int>(0, 120);
        std::vector<float> values;
        values.reserve(std::size_t(count));
        // The list ends early when the input runs out, so its length can fall short of the count
        // drawn.
        for (int i = 0; i < count && in_.remaining_bytes() > 0; ++i)
            values.push_back(Float());
        return values;
    }

    QVariant Cell() {
        // Small integers from -1 to 22, any int, text, a double from Float, or an empty QVariant.
        switch (in_.ConsumeIntegralInRange<int>(0, 4)) {
        case 0:
            return QVariant(in_.ConsumeIntegralInRange<int>(-1, 22));
        case 1:
            return QVariant(I());
        case 2:
            return QVariant(Text());
        case 3:
            return QVariant(double(Float()));
        default:
            return QVariant();
        }
    }

    QVariantList Cells(int count) {
        QVariantList list;
        for (int i = 0; i < count; ++i)
            list << Cell();
        return list;
    }

    TImage Picture() {
        TImage image;
        // A real 1 to 40 pixel Qt image, a test graphic of arbitrary size, an empty picture, or a
        // 200 by 40 test graphic.
        switch (in_.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: {
            const int w = in_.ConsumeIntegralInRange<int>(1, 40);
            const int h = in_.ConsumeIntegralInRange<int>(1, 40);
            QImage pixels(w, h, QImage::Format_RGB32);
            pixels.fill(Qt::blue);
            const TGraphicKind kind = in_.ConsumeBool() ? TGraphicKind::Bitmap : TGraphicKind::Icon;
            image = TImage::FromGraphic(TQtGraphic::FromImage(pixels, kind));
            break;
        }
        case 1: {
            const TGraphicKind kind =
                in_.PickValueInArray({TGraphicKind::Bitmap, TGraphicKind::Icon, TGraphicKind::Other});
            image = TImage::FromGraphic(std::make_unique<TTestGraphic>(kind, I(), I()));
            break;
        }
        case 2:
            break; // an empty picture
        default:
            image = TImage::FromGraphic(std::make_unique<TTestGraphic>(TGraphicKind::Bitmap, 200, 40));
            break;
        }
        // Half the time the stated size is replaced with arbitrary ints, so it can disagree with
        // the graphic's own size.
        if (in_.ConsumeBool()) {
            image.Width = I();
            image.Height = I();
        }
        return image;
    }

    // Operations may raise range errors for values the caller must not pass; those are part of the
    // contract. Anything else escaping is a fault and ends the fuzzer with the stack.
    template <class F> void Guard(F&& operation) {
        // An operation that throws ends only itself; the caller goes on with the next operation.
        try {
            operation();
        } catch (const std::exception&) {
        }
    }

    // Runs up to `count` more operations, as a handler or as the body of the run.
    void Ops(int count) {
        // Stops at the count asked for, at the shared budget or when the input is spent; the
        // budget is taken before the operation runs, so operations nested in handlers come out of
        // it too.
        for (int i = 0; i < count && OpsLeft > 0 && in_.remaining_bytes() > 0; ++i) {
            --OpsLeft;
            Guard([&] { Op(); });
        }
    }

    // A handler runs a few operations taken from the input when it fires, also from inside another
    // handler down to a few levels, so an input cannot recurse without end but re-entry is reached.
    TNotifyEvent Handler() {
        // The count is read from the input when the handler is assigned; the operations it runs
        // take their bytes from wherever the input stands when it fires.
        const int count = in_.ConsumeIntegralInRange<int>(0, 4);
        return [this, count](TKpPrintObject*) {
            // A handler firing at depth 3 does nothing, so handlers nest at most three deep.
            if (depth_ >= 3) return;
            ++depth_;
            Ops(count);
            --depth_;
        };
    }

    void Op() {
        TKpPrintObject& p = prn_;
        // Code 61 has no case of its own and falls to the default branch, which starts a new run.
        const int code = in_.ConsumeIntegralInRange<int>(0, 61);
        if (Trace()) {
            // The canvas may be null, so every field read from it is guarded.
            const TCanvas* canvas = p.TheCanvas;
            std::fprintf(stderr,
                         "op %d (depth %d, page count %d, font \"%s\" %d pt at %d ppi on a %d ppi canvas)\n",
                         code, depth_, p.PageCount, canvas ? canvas->Font.Name.toUtf8().constData() : "",
                         canvas ? canvas->Font.Size : 0, canvas ? canvas->FontPixelsPerInch() : 0,
                         canvas ? canvas->PixelsPerInchY() : 0);
        }
        switch (code) {
        case 0: {
            const float x = in_.ConsumeBool() ? -1.0f : Float();
            // Arguments are read into named constants first, so the input is consumed in a fixed
            // order; the order in which function arguments are evaluated is left open by the
            // language.
            const float y = Y();
            p.WriteLine(x, y, Text());
            break;
        }
        case 1: {
            const float y = Y();
            p.WriteLineCenter(y, Text());
            break;
        }
        case 2: {
            const float y = Y();
            p.WriteLineRight(y, Text());
            break;
        }
        case 3: {
            const float xl = Float(), xr = Float(), y = Y();
            const QString text = Text();
            const bool keepY = in_.ConsumeBool(), samePage = in_.ConsumeBool();
            p.WriteLineWrap(xl, xr, y, text, keepY, samePage);
            break;
        }
        case 4:
            p.NextLine();
            break;
        case 5:
            // Half the time 0 to 200 lines, otherwise any Word up to 65535, which pages many times
            // over.
            p.NewLines(in_.ConsumeBool() ? Word(in_.ConsumeIntegralInRange<int>(0, 200)) : W());
            break;
        case 6:
            p.NewPage();
            break;
        case 7:
            p.SetYPosition(Float());
            break;
        case 8: {
            const float top = Float(), bottom = Float();
            // The two values are independent, so the top may lie below the bottom.
            p.SetDetailTopBottom(top, bottom);
            break;
        }
        case 9: {
            const float t = Float(), b = Float(), l = Float(), r = Float();
            p.SetMargins(t, b, l, r);
            break;
        }
        case 10:
            p.SetTopOfPage();
            break;
        case 11:
            p.SaveCurrentY();
            break;
        case 12:
            p.RestoreCurrentY();
            break;
        case 13:
            p.SetTab(Float());
            break;
        case 14: {
            const QString name = FontName();
            const Word size = in_.ConsumeBool() ? Word(in_.ConsumeIntegralInRange<int>(0, 72)) : W();
            p.SetFontInformation(name, size, in_.ConsumeIntegral<std::uint8_t>());
            break;
        }
        case 15:
            p.SetFontInfo(Font());
            break;
        case 16:
            p.SetFontColor(Color());
            break;
        case 17:
            p.SaveCurrentFont();
            break;
        case 18:
            p.RestoreCurrentFont();
            break;
        case 19: {
            // Half the time a column number from 0 to 21, otherwise any Word.
            const Word number = in_.ConsumeBool() ? Word(in_.ConsumeIntegralInRange<int>(0, 21)) : W();
            const float x = Float(), length = Float();
            p.CreateColumn(number, x, length);
            break;
        }
        case 20:
        case 21:
        case 22:
        case 23: {
            // Codes 20 to 23 all land here, so column writes come up four times as often as any
            // single operation.
            const int which = in_.ConsumeIntegralInRange<int>(0, 3);
            const Word column = in_.ConsumeBool() ? Word(in_.ConsumeIntegralInRange<int>(0, 21)) : W();
            const float y = Y();
            const QString text = Text();
            if (which == 0) p.WriteLineColumn(column, y, text);
            if (which == 1) p.WriteLineColumnCenter(column, y, text);
            if (which == 2) p.WriteLineColumnRight(column, y, text);
            if (which == 3) {
                const bool keepY = in_.ConsumeBool(), samePage = in_.ConsumeBool();
                p.WriteLineColumnWrap(column, y, text, keepY, samePage);
            }
            break;
        }
        case 24: {
            const int count = in_.ConsumeIntegralInRange<int>(0, 24);
            const float y = Y();
            const QVariantList cols = Cells(count);
            // One time in five the justification list is one longer than the others, so lists of
            // different lengths are passed.
            const QVariantList justif = Cells(in_.ConsumeIntegralInRange<int>(0, 4) == 0 ? count + 1 : count);
            const QVariantList strings = Cells(count);
            const bool keepY = in_.ConsumeBool(), samePage = in_.ConsumeBool();
            p.WriteLineColumnArray(y, cols, justif, strings, keepY, samePage);
            break;
        }
        case 25: {
            const float x1 = Float(), y1 = Float(), x2 = Float(), y2 = Float();
            const Word width = W(), shading = W();
            const QString text = Text();
            const int column = I();
            const Word alignment = W();
            if (in_.ConsumeBool())
                p.DrawTextBox(x1, y1, x2, y2, width, shading, text, column, alignment);
            else
                p.TextColumnBox(x1, y1, x2, y2, width, Color(), text, column, alignment);
            break;
        }
        case 26: {
            const float x1 = Float(), y1 = Float(), x2 = Float(), y2 = Float();
            const bool boxed = in_.ConsumeBool();
            const Word width = W(), shading = W();
            // Header and footer setters, both the shading-word forms and the colour forms.
            switch (in_.ConsumeIntegralInRange<int>(0, 3)) {
            case 0:
                p.SetHeaderDimensions(x1, y1, x2, y2, boxed, width, shading);
                break;
            case 1:
                p.SetFooterDimensions(x1, y1, x2, y2, boxed, width, shading);
                break;
            case 2:
                p.SetHeaderDim(x1, y1, x2, y2, boxed, width, Color());
                break;
            default:
                p.SetFooterDim(x1, y1, x2, y2, boxed, width, Color());
                break;
            }
            break;
        }
        case 27: {
            // Half the time a line from -1 to 11, otherwise any int.
            const int line = in_.ConsumeBool() ? in_.ConsumeIntegralInRange<int>(-1, 11) : I();
            const float y = Y();
            const QString text = Text();
            const Word alignment = in_.ConsumeBool() ? Word(in_.ConsumeIntegralInRange<int>(0, 3)) : W();
            const bool header = in_.ConsumeBool();
            if (in_.ConsumeBool()) {
                const QString name = FontName();
                const Word size = W();
                const std::uint8_t style = in_.ConsumeIntegral<std::uint8_t>();
                if (header)
                    p.SetHeaderInformation(line, y, text, alignment, name, size, style);
                else
                    p.SetFooterInformation(line, y, text, alignment, name, size, style);
            } else {
                const TFont font = Font();
                if (header)
                    p.SetHeaderInfo(line, y, text, alignment, font);
                else
                    p.SetFooterInfo(line, y, text, alignment, font);
            }
            break;
        }
        case 28: {
            const float y = Y();
            const QString text =
                in_.ConsumeBool() ? QString::fromLatin1(in_.PickValueInArray(kFormats)) : Text();
            const Word alignment = in_.ConsumeBool() ? Word(in_.ConsumeIntegralInRange<int>(0, 3)) : W();
            const bool total = in_.ConsumeBool();
            // The byte is always consumed, and page numbers can only be switched on here, never
            // off.
            p.PrintPageNumbers = in_.ConsumeBool() || p.PrintPageNumbers;
            if (in_.ConsumeBool())
                p.SetPageNumberInformation(y, text, alignment, total, FontName(), W(),
                                           in_.ConsumeIntegral<std::uint8_t>());
            else
                p.SetPageNumberInfo(y, text, alignment, total, Font());
            break;
        }
        case 29:
            switch (in_.ConsumeIntegralInRange<int>(0, 2)) {
            case 0:
                p.WriteHeader();
                break;
            case 1:
                p.WriteFooter();
                break;
            default:
                p.WritePageNumber();
                break;
            }
            break;
        case 30: {
            const float x1 = Float(), y1 = Float(), x2 = Float(), y2 = Float();
            p.DrawLine(x1, y1, x2, y2, W());
            break;
        }
        case 31: {
            const float x1 = Float(), y1 = Float(), x2 = Float(), y2 = Float();
            const Word width = W();
            switch (in_.ConsumeIntegralInRange<int>(0, 2)) {
            case 0:
                p.DrawBox(x1, y1, x2, y2, width);
                break;
            case 1:
                p.DrawBoxShaded(x1, y1, x2, y2, width, W());
                break;
            default:
                p.DrawBoxShade(x1, y1, x2, y2, width, Color());
                break;
            }
            break;
        }
        case 32:
            p.SetLineWidth(W());
            break;
        case 33: {
            const float x = Float(), y = Float();
            if (in_.ConsumeBool())
                p.MoveTo(x, y);
            else
                p.LineTo(x, y);
            break;
        }
        case 34: {
            const float x1 = Float(), y1 = Float(), x2 = Float(), y2 = Float();
            switch (in_.ConsumeIntegralInRange<int>(0, 2)) {
            case 0:
                p.Ellipse(x1, y1, x2, y2);
                break;
            case 1:
                p.FillRect(x1, y1, x2, y2);
                break;
            default:
                p.FrameRect(x1, y1, x2, y2);
                break;
            }
            break;
        }
        case 35: {
            const float x = Float(), y = Float();
            const TColor color = Color();
            // Fills either to the surface colour or up to a border of that colour.
            p.FloodFill(x, y, color, in_.ConsumeBool() ? fsSurface : fsBorder);
            break;
        }
        case 36: {
            float v[8];
            // Filled in a loop, so the eight values come from the input in order.
            for (float& value : v)
                value = Float();
            if (in_.ConsumeBool())
                p.Arc(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
            else
                p.Pie(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
            break;
        }
        case 37: {
            const std::vector<float> values = Values();
            if (in_.ConsumeBool())
                p.PolyLine(values);
            else
                p.Polygon(values);
            break;
        }
        case 38:
            switch (in_.ConsumeIntegralInRange<int>(0, 5)) {
            case 0:
                p.SetBrushColor(Color());
                break;
            case 1:
                p.SetBrushStyle(TBrushStyle(in_.ConsumeIntegralInRange<int>(0, 9)));
                break;
            case 2:
                p.SetPenColor(Color());
                break;
            case 3:
                p.SetPenStyle(TPenStyle(in_.ConsumeIntegralInRange<int>(0, 8)));
                break;
            case 4:
                p.SetPenMode(TPenMode(in_.ConsumeIntegralInRange<int>(0, 17)));
                break;
            default:
                p.SetPenWidth(in_.ConsumeBool() ? in_.ConsumeIntegralInRange<int>(-1, 20) : I());
                break;
            }
            break;
        case 39:
            if (in_.ConsumeBool()) {
                p.ClearCanvas(Color());
            } else {
                // Integer pixel coordinates, unlike the float ones of the drawing calls.
                const int a = I(), b = I(), c = I(), d = I();
                p.ClearCanvasArea(a, b, c, d, Color());
            }
            break;
        case 40: {
            const float x = in_.ConsumeBool() ? -1.0f : Float();
            const float y = in_.ConsumeBool() ? -1.0f : Float();
            const float w = in_.ConsumeBool() ? -1.0f : Float();
            const float h = in_.ConsumeBool() ? -1.0f : Float();
            p.PrintGraphic(x, y, w, h, Picture());
            break;
        }
        case 41:
            // The setter and a direct write of the field are both taken, so each path is reached.
            if (in_.ConsumeBool())
                p.SetMeasure(MeasureType(in_.ConsumeIntegralInRange<int>(0, 3)));
            else
                p.Measurement = MeasureType(in_.ConsumeIntegralInRange<int>(0, 3));
            break;
        case 42:
            if (in_.ConsumeBool())
                p.SetAutoPaging(in_.ConsumeBool());
            else
                p.AutomaticPaging = in_.ConsumeBool();
            break;
        case 43:
            // Either one of the zoom steps or any Float, NaN and infinity included.
            p.SetScale(in_.ConsumeBool() ? in_.PickValueInArray(kZoomSteps) : Float());
            break;
        case 44:
            Queries();
            break;
        case 45:
            switch (in_.ConsumeIntegralInRange<int>(0, 3)) {
            case 0:
                p.UpdateBar(I());
                break;
            case 1:
                p.IncBar(I());
                break;
            case 2:
                p.Increment();
                break;
            default:
                p.SetProgressMax(I());
                break;
            }
            break;
        case 46:
            // The answer is queued before the call, so a confirmation that Cancel asks for is
            // answered with it.
            platform_.ConfirmAnswers.push_back(in_.ConsumeBool());
            p.OnCancelPrint();
            break;
        case 47:
            p.SetOrientation(in_.ConsumeBool() ? poLandscape : poPortrait);
            break;
        case 48:
            // Goes up to two past PaperSizeCount, so sizes outside the known ones are passed.
            p.SetPaperSize(PaperSizes(in_.ConsumeIntegralInRange<int>(0, PaperSizeCount + 2)));
            break;
        case 49:
            switch (in_.ConsumeIntegralInRange<int>(0, 9)) {
            case 0:
                p.Preview = in_.ConsumeBool();
                break;
            case 1:
                p.ShowPrintDialog = in_.ConsumeBool();
                break;
            case 2:
                p.PrintPageNumbers = in_.ConsumeBool();
                break;
            case 3:
                p.Transparent = in_.ConsumeBool();
                break;
            case 4:
                p.ShowProgress = in_.ConsumeBool();
                break;
            case 5:
                p.ShowCancelBtn = in_.ConsumeBool();
                break;
            case 6:
                p.ProgressBarMax = W();
                p.ProgressBarInc = W();
                break;
            case 7:
                // Passes values 0 to 6 cast to Percentages.
                p.StartPercent = Percentages(in_.ConsumeIntegralInRange<int>(0, 6));
                break;
            case 8:
                p.Title = Text();
                break;
            default:
                p.SetShowTotalPages(in_.ConsumeBool());
                break;
            }
            break;
        case 50:
            switch (in_.ConsumeIntegralInRange<int>(0, 6)) {
            case 0:
                // Each event gets a new handler that runs 0 to 4 operations from the input when it
                // fires.
                p.OnNewPage = Handler();
                break;
            case 1:
                p.AfterNewPage = Handler();
                break;
            case 2:
                p.BeforePrint = Handler();
                break;
            case 3:
                p.OnFirstPage = Handler();
                break;
            case 4:
                p.OnLastPage = Handler();
                break;
            case 5:
                p.AfterPrint = Handler();
                break;
            default:
                p.OnCancel = Handler();
                break;
            }
            break;
        case 51:
            // Saving the printer's state anew (ReadPrinterSpecs(true)) would change what Quit gives back,
            // so it is left out; writing the run's settings outside a run changes the printer for good.
            switch (in_.ConsumeIntegralInRange<int>(0, 4)) {
            case 0:
                p.ReadPrinterSpecs(false);
                break;
            case 1:
                if (in_.ConsumeBool()) {
                    p.WritePrinterSpecs(true);
                } else {
                    // Counted only when no run is in progress, since a run gives back the settings
                    // it found; once set, it stays set.
                    PrinterChanged |= !p.PrintingStatus();
                    p.WritePrinterSpecs(false);
                }
                break;
            case 2:
                p.GetPrinterSpecs();
                break;
            case 3:
                // Always counted, since this writes the printer's settings in or out of a run.
                PrinterChanged = true;
                p.SetPrinterSpecs();
                break;
            default:
                p.CalculateMeasurements();
                break;
            }
            break;
        case 52:
            // Replays a recorded page onto the current canvas in the middle of the run.
            if (const TKpPages* pages = p.ReportPages()) {
                const int count = pages->Count();
                if (count > 0) {
                    // The page is 1 to count, and the number passed with it is half the time the
                    // same and otherwise any int, so the printed page number need not match the
                    // page.
                    const int number = in_.ConsumeIntegralInRange<int>(1, count);
                    p.PrintPage(*pages->Get(number), in_.ConsumeBool() ? number : I());
                }
            }
            break;
        case 53:
            // At the top level it always runs and consumes no byte; inside a handler it runs half
            // the time.
            if (depth_ == 0 || in_.ConsumeBool()) p.PrintFromPreview();
            break;
        case 54:
            // Ends the run from wherever this runs, a handler included.
            if (in_.ConsumeBool())
                p.Abort();
            else
                p.Quit();
            break;
        case 55: {
            const int line = I();
            // The result is discarded; only a fault on arbitrary ints, the edges of int included,
            // matters.
            p.LinesToPixels(line);
            break;
        }
        case 56:
            platform_.DialogCancels = in_.ConsumeBool();
            platform_.DialogAnswerAll = in_.ConsumeBool();
            // Any ints for the page range the print dialog answers with, reversed and negative
            // ones included.
            platform_.DialogAnswer.FromPage = I();
            platform_.DialogAnswer.ToPage = I();
            break;
        case 57: {
            // Cancel clicked while the progress window lets events run.
            const bool yes = in_.ConsumeBool();
            // A one-shot hook: it queues the answer, asks to cancel, and clears itself, so Cancel
            // is clicked only once.
            platform_.OnPump = [this, yes] {
                platform_.ConfirmAnswers.push_back(yes);
                prn_.OnCancelPrint();
                platform_.OnPump = nullptr;
            };
            break;
        }
        case 58: {
            QStringList lines;
            const QString text = Text();
            const float xl = Float(), xr = Float();
            // The lines produced are discarded; only the breaking itself is exercised.
            p.BreakTextIntoLines(text, lines, xl, xr);
            break;
        }
        case 59:
            p.SetShowTotalPages(in_.ConsumeBool());
            break;
        case 60:
            // The run goes on on another canvas: a Qt page image, the test canvas, the preview's page or
            // none at all.
            switch (in_.ConsumeIntegralInRange<int>(0, 3)) {
            case 0:
                // Marks that the caller handed over a canvas of its own, which the final check
                // allows to stay in place.
                CanvasChosen = true;
                p.SetPrnPrinter(QtCanvas);
                break;
            case 1:
                CanvasChosen = true;
                p.SetPrnPrinter(DirectCanvas);
                break;
            case 2:
                // The preview's current page is not marked as chosen, so it must be gone once the
                // run ends.
                if (p.PreviewWindow()) p.SetPrnPrinter(&p.PreviewWindow()->GetCurrentPage());
                break;
            default:
                p.SetPrnPrinter(nullptr);
                break;
            }
            break;
        default:
            // A new run, recorded or straight onto one of the canvases; handlers do not start runs.
            if (depth_ > 0) break;
            // The canvas is picked before Start: none, the test canvas or the Qt page image.
            switch (in_.ConsumeIntegralInRange<int>(0, 2)) {
            case 0:
                p.SetPrinterCanvas(nullptr);
                break;
            case 1:
                p.SetPrinterCanvas(DirectCanvas);
                break;
            default:
                p.SetPrinterCanvas(QtCanvas);
                break;
            }
            p.Start();
            break;
        }
    }

    // Every query, with arbitrary arguments where it takes one; none may fault.
    void Queries() {
        TKpPrintObject& p = prn_;
        // The same four words are reused as out parameters for every query; results are discarded
        // and only faults count.
        Word a = 0, b = 0, c = 0, d = 0;
        p.GetPixelsPerInch(a, b);
        p.GetPixelsPerMM(a, b);
        p.GetPixelsPerPage(a, b);
        p.GetGutter(a, b, c, d);
        p.GetLineHeightPixels();
        p.GetLineHeightInches();
        p.GetLineHeightMM();
        p.GetLinesPerPage();
        p.GetLinesInDetailArea();
        p.GetLinesLeft();
        p.GetYPosition();
        p.GetFontName();
        p.GetFontSize();
        p.GetFontStyle();
        p.GetFontColor();
        p.GetLineWidth();
        p.GetBrushColor();
        p.GetBrushStyle();
        p.GetPenColor();
        p.GetPenStyle();
        p.GetPenMode();
        p.GetPenWidth();
        p.GetColumnsPerLine();
        p.CurrentPageNumber();
        p.GetPageNumber();
        // One column number, which may be far out of range, goes to both column queries.
        const Word column = W();
        p.GetColumnLeft(column);
        p.GetColumnRight(column);
        const QString text = Text();
        p.GetTextWidth(text);
        p.GetTextWidthInches(text);
        p.GetTextWidthMM(text);
        // One value, NaN and infinity included, goes through every conversion.
        const float value = Float();
        TKpPrintObject::MMToInches(value);
        TKpPrintObject::InchesToMM(value);
        p.InchesToPixelsHorizontal(value);
        p.InchesToPixelsVertical(value);
        p.MMToPixelsHorizontal(value);
        p.MMToPixelsVertical(value);
        const int pixels = I();
        p.PixelsToInchesHorizontal(pixels);
        p.PixelsToInchesVertical(pixels);
        p.PixelsToMMHorizontal(pixels);
        p.PixelsToMMVertical(pixels);
    }

    // The preview as the window drives it: every page replayed at a zoom, on its own page canvas and on a
    // Qt page image, then perhaps printed from the preview or the run ended from inside it.
    void ShowPreview(TTestPreviewWindow& window) {
        // Reached through the test platform's preview hook whenever the run shows its preview.
        TKpPrintObject& p = prn_;
        const TKpPages* pages = p.ReportPages();
        if (!pages) return;
        // At most twelve pages are replayed per preview, so an input's run time stays bounded.
        const int count = std::min(pages->Count(), 12);
        // The page store is checked again before each page and inside the guard, so no page is
        // ever fetched from a store that is gone.
        for (int number = 1; number <= count && p.ReportPages(); ++number) {
            // One selector value in six gives an arbitrary Float as the zoom instead of a step.
            const float zoom =
                in_.ConsumeIntegralInRange<int>(0, 5) == 0 ? Float() : in_.PickValueInArray(kZoomSteps);
            const bool onImage = in_.ConsumeBool();
            Guard([&] {
                p.SetScale(zoom);
                const TKpPageList* page = p.ReportPages() ? p.ReportPages()->Get(number) : nullptr;
                if (!page) return;
                window.CurrentPage = number;
                if (onImage) {
                    // Image size is 96 pixels per inch times paper size times zoom, clamped; paper
                    // 8.5 inches wide at zoom 0.7 gives 571.2, so 571 pixels. long double keeps
                    // the product from overflowing float.
                    const long double across =
                        std::clamp<long double>(96.0L * p.PaperWidthInches * zoom, 1, 1200);
                    const long double down =
                        std::clamp<long double>(96.0L * p.PaperHeightInches * zoom, 1, 1600);
                    TQtImagePage image(int(across), int(down), 96);
                    // Font resolution follows the zoom, truncated: 96 times 0.52 is 49.92, so 49.
                    image.Canvas().SetFontPixelsPerInch(TruncToInt(96.0L * zoom));
                    p.SetPrnPrinter(&image.Canvas());
                    // Gives the window's page back to the print object when the block ends, even
                    // if the replay throws. It is declared after the image, so it is destroyed
                    // first and the object never points at an image that is gone.
                    struct TBack {
                        TKpPrintObject& prn;
                        TCanvas& canvas;
                        ~TBack() { prn.SetPrnPrinter(&canvas); }
                    } back{p, window.Page()};
                    p.PrintPage(*page, number);
                    // Painting on the image is finished before it goes out of scope.
                    image.Canvas().EndPainting();
                } else {
                    window.Page().SetFontPixelsPerInch(TruncToInt(96.0L * zoom));
                    p.SetPrnPrinter(&window.Page());
                    p.PrintPage(*page, number);
                }
            });
        }
        // After the replay: print from the preview, end the run from inside the preview, or, for
        // two of the four values, just close it.
        switch (in_.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            Guard([&] {
                // The scale is reset to full size before printing, whatever zoom the last replay
                // left.
                p.SetScale(1.0f);
                p.PrintFromPreview();
            });
            // While the run is still on, the object is pointed back at the window's page.
            if (p.ReportPages()) p.SetPrnPrinter(&window.Page());
            break;
        case 1:
            p.Abort();
            break;
        default:
            break;
        }
    }

private:
    // Shared with the top-level function, so the run, its handlers and the preview all consume one
    // input.
    FuzzedDataProvider& in_;
    TTestPlatform& platform_;
    TKpPrintObject& prn_;
    bool qt_;
    // How many handlers are running now; it stays 0 in the body of the run.
    int depth_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    vantrel::fuzz::InitQt((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    // The test platform lives for this input only, so every input starts from a fresh printer,
    // dialogs and progress state.
    TTestPlatformScope scope;
    TTestPlatform& platform = *scope;
    platform.TestPrinter.TestCanvas().Logging = false;

    // Where the run draws: 0-1 recorded on the test platform, 2 straight onto a test canvas, 3 straight
    // onto a Qt page image.
    const int where = in.ConsumeIntegralInRange<int>(0, 3);
    // At 1 pixel per inch a sheet 2,000,000 pixels across is 2,000,000 inches wide, far beyond
    // 65535, so results that must fit a Word overflow.
    if (in.ConsumeBool()) {
        // A printer of another size: huge sheets reach the Word-sized results, none the zero cases.
        const int ppi = in.ConsumeIntegralInRange<int>(1, 4800);
        const int sheetW = in.ConsumeIntegralInRange<int>(0, 2000000),
                  sheetH = in.ConsumeIntegralInRange<int>(0, 2000000);
        const int offX = in.ConsumeIntegralInRange<int>(0, 300),
                  offY = in.ConsumeIntegralInRange<int>(0, 300);
        const int printW = in.ConsumeIntegralInRange<int>(0, 2000000),
                  printH = in.ConsumeIntegralInRange<int>(0, 2000000);
        platform.TestPrinter.Configure(ppi, sheetW, sheetH, offX, offY, printW, printH);
    }
    if (in.ConsumeBool()) platform.ScreenPpi = in.ConsumeIntegralInRange<int>(1, 1200);

    // A test canvas of 1 to 1200 pixels each way that records into the platform's log.
    TTestCanvas directCanvas(in.ConsumeIntegralInRange<int>(1, 1200), in.ConsumeIntegralInRange<int>(1, 1200),
                             platform.Log);
    directCanvas.Logging = false;
    const int pageWidth = in.ConsumeIntegralInRange<int>(1, 900),
              pageHeight = in.ConsumeIntegralInRange<int>(1, 900);
    // A Qt page image up to 900 by 900 pixels at 1 to 600 pixels per inch.
    TQtImagePage qtPage(pageWidth, pageHeight, in.ConsumeIntegralInRange<int>(1, 600));

    TKpPrintObject prn(&platform);
    // Long texts are kept shorter only when the run draws on the Qt page image.
    TFuzzRun run(in, platform, prn, where == 3);
    run.DirectCanvas = &directCanvas;
    run.QtCanvas = &qtPage.Canvas();
    prn.ShowProgress = in.ConsumeBool();
    prn.ShowCancelBtn = in.ConsumeBool();
    prn.Preview = in.ConsumeBool();
    prn.ShowPrintDialog = in.ConsumeBool();
    prn.AutomaticPaging = in.ConsumeBool();
    prn.Measurement = MeasureType(in.ConsumeIntegralInRange<int>(0, 2));
    prn.PaperSize = PaperSizes(in.ConsumeIntegralInRange<int>(0, PaperSizeCount + 2));
    prn.Orientation = in.ConsumeBool() ? poLandscape : poPortrait;
    // When the run shows its preview, ShowPreview replays its pages with arguments taken from the
    // same input.
    platform.OnShowPreview = [&run](TTestPreviewWindow& window) { run.ShowPreview(window); };

    // Recorded runs (where 0 and 1) keep the object's default canvas; the others start on a canvas
    // of the caller's.
    if (where == 2) prn.SetPrinterCanvas(&directCanvas);
    if (where == 3) prn.SetPrinterCanvas(&qtPage.Canvas());

    // Taken before the first Start, so the final check compares with what the printer had before
    // any run.
    run.StartMode = platform.TestPrinter.DevMode;
    run.Guard([&] { prn.Start(); });
    // Asks for 1000 operations, but the shared budget stops them after 300.
    run.Ops(1000);

    // Once the input is spent, ConsumeBool gives false, so the run ends with Abort.
    if (in.ConsumeBool())
        prn.Quit();
    else
        prn.Abort();
    // Painting on the Qt page is finished before the checks, whichever canvas the run ended on.
    qtPage.Canvas().EndPainting();

    // Whatever happened, the run is over: nothing is left open and the printer has its settings back.
    if (prn.ReportPages()) Fail("the page store outlived the run");
    if (prn.PreviewWindow()) Fail("the preview window outlived the run");
    // A canvas may remain only if the caller handed one over itself and it is one of the two
    // canvases made here.
    if (prn.TheCanvas &&
        !(run.CanvasChosen && (prn.TheCanvas == &directCanvas || prn.TheCanvas == &qtPage.Canvas())))
        Fail("the run left a canvas to draw on");
    if (prn.PrintingStatus()) Fail("the run still reports printing");
    if (platform.LiveProgress) Fail("a progress window was left open");
    if (ActivePrintObject == &prn) Fail("the print object is still the one Cancel reaches");
    if (platform.TestPrinter.Printing()) Fail("a print job was left open");
    // Only paper size and orientation are compared, and only when no call outside a run wrote the
    // settings.
    if (!run.PrinterChanged && (platform.TestPrinter.DevMode.PaperSize != run.StartMode.PaperSize ||
                                platform.TestPrinter.DevMode.Orientation != run.StartMode.Orientation))
        Fail("the printer did not get its paper and orientation back");
    return 0;
}
