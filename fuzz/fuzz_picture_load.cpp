// Fuzz target: picture loading from bytes (BMP and ICO) and stretch-drawing what loads onto a small page
// image, as a report's logo is loaded and drawn.
#include "qt_fuzz_init.h"
#include <vantrel/platform/qt/qt_canvas.h>
#include <vantrel/platform/qt/qt_graphic.h>

#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_picture_load: %s\n", what);
    std::abort();
}

// A header in front of the fuzzed bytes, so most inputs reach the readers' pixel and directory code
// rather than stopping at the signature.
QByteArray WithHeader(int kind, const std::string& rest) {
    QByteArray data;
    if (kind == 1) {
        data = QByteArray("BM", 2);
    } else if (kind == 2) {
        data = QByteArray("\0\0\1\0", 4); // icon directory: reserved, type 1
    } else if (kind == 3) {
        data = QByteArray("\0\0\2\0", 4); // cursor
    }
    data.append(rest.data(), qsizetype(rest.size()));
    return data;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
    vantrel::fuzz::InitQt((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const int header = in.ConsumeIntegralInRange<int>(0, 3);
    const QByteArray hint = in.PickValueInArray<const char*>({"bmp", "ico", "", "cur", "png"});
    const int left = in.ConsumeIntegralInRange<int>(-100, 100);
    const int top = in.ConsumeIntegralInRange<int>(-100, 100);
    const int width = in.ConsumeBool() ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange<int>(-4, 200);
    const int height = in.ConsumeBool() ? in.ConsumeIntegral<int>() : in.ConsumeIntegralInRange<int>(-4, 200);
    const QByteArray bytes = WithHeader(header, in.ConsumeRemainingBytesAsString());

    const vantrel::TGraphicLoad load = vantrel::LoadGraphicFromBytes(bytes, hint);
    if (!load) {
        if (load.Error.isEmpty()) Fail("a failed load gives no reason");
        return 0;
    }
    const vantrel::TQtGraphic& graphic = *load.Graphic;
    if (graphic.Width() <= 0 || graphic.Height() <= 0 || graphic.FrameCount() < 1)
        Fail("a loaded picture has no size");

    const std::unique_ptr<vantrel::TGraphic> copy = graphic.Clone();
    if (copy->Width() != graphic.Width() || copy->Height() != graphic.Height() ||
        copy->Kind() != graphic.Kind())
        Fail("the copy differs from the picture");

    vantrel::TQtImagePage page(48, 48, 96);
    const long long right = (long long)left + width;
    const long long bottom = (long long)top + height;
    const vantrel::TRect rect{left, top, int(std::clamp<long long>(right, INT_MIN, INT_MAX)),
                              int(std::clamp<long long>(bottom, INT_MIN, INT_MAX))};
    page.Canvas().StretchDraw(rect, *copy);
    page.Canvas().EndPainting();
    return 0;
}
