// SPDX-License-Identifier: MIT
// Page images as the preview draws them, and the print that follows, for runs nobody watches.
#include "app/page_export.h"

#include <vantrel/pages/dump.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImageWriter>
#include <QTextStream>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace vantrel {

namespace {

// The context of these texts in the translations.
class TExportTexts {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TOutputFile)
};

constexpr std::array<int, 5> kZoomPercent = {52, 64, 78, 94, 100};
// The recording surface nobody sees. The preview window's is 2000 screen pixels square; this one is
// only drawn on while pages are recorded or replayed (the page images are drawn on images of their
// own), and what a run measures reads its resolution, never its size. One pixel spares a batch a
// 16 MB image made and cleared for every loan.
constexpr int kSurfaceSide = 1;

// Whole pixels toward zero, within the int range; a NaN gives 0.
int TruncatedPixels(long double value) {
    return std::isnan(value) ? 0 : int(std::clamp<long double>(value, INT_MIN, INT_MAX));
}

int RoundHalfEven(long double value) {
    if (std::isnan(value) || value <= 0) return 0;
    return TruncatedPixels(std::nearbyintl(value));
}

} // namespace

int PreviewZoomPercent(int zoomIndex) {
    if (zoomIndex < 0 || zoomIndex >= int(kZoomPercent.size()))
        throw std::out_of_range("zoom step out of range");
    return kZoomPercent[std::size_t(zoomIndex)];
}

QImage RenderPreviewPage(TKpPrintObject& prn, int number, int zoomIndex, int normalPpi,
                         TPrinterOrientation orientation, float paperWidthInches, float paperHeightInches) {
    const TKpPages* pages = prn.ReportPages();
    const TKpPageList* page = pages ? pages->Get(number) : nullptr;
    if (!page) throw std::out_of_range("page " + std::to_string(number) + " was not recorded");

    const float factor = float((long double)PreviewZoomPercent(zoomIndex) / 100.0L);
    const long double across = orientation == poPortrait ? paperWidthInches : paperHeightInches;
    const long double down = orientation == poPortrait ? paperHeightInches : paperWidthInches;
    const long double ppi = normalPpi;
    const int width = RoundHalfEven(ppi * across * factor);
    const int height = RoundHalfEven(ppi * down * factor);

    TQtImagePage image(width, height, normalPpi);
    image.Canvas().SetFontPixelsPerInch(TruncatedPixels(ppi * (long double)factor));
    prn.SetScale(factor);
    // The image lives only in here: the print object goes back to its own canvas however the replay ends.
    struct TCanvasBack {
        TKpPrintObject& Prn;
        TCanvas* Canvas;
        ~TCanvasBack() { Prn.SetPrnPrinter(Canvas); }
    } canvasBack{prn, prn.TheCanvas};
    prn.SetPrnPrinter(&image.Canvas());
    prn.PrintPage(*page, number);
    image.Canvas().EndPainting();
    return image.Image().copy();
}

TPageExportWindow::TPageExportWindow(int screenPpi, TPageExportRequest request,
                                     std::shared_ptr<TPageExportResult> result)
    : TPageExportWindow(screenPpi, std::move(request), std::move(result), NewSurface(screenPpi)) {}

TPageExportWindow::TPageExportWindow(int screenPpi, TPageExportRequest request,
                                     std::shared_ptr<TPageExportResult> result,
                                     std::shared_ptr<TQtImagePage> surface)
    : ppi_(screenPpi), request_(std::move(request)), result_(std::move(result)), page_(std::move(surface)) {
    if (!page_) page_ = NewSurface(screenPpi);
    // What the last run left on the canvas is not this run's: a new canvas's drawing state.
    TQtCanvas& canvas = page_->Canvas();
    canvas.EndPainting();
    canvas.Font = TFont{};
    canvas.Pen = TPen{};
    canvas.Brush = TBrush{};
    canvas.SetFontPixelsPerInch(0);
    canvas.MoveTo(0, 0);
}

std::shared_ptr<TQtImagePage> TPageExportWindow::NewSurface(int screenPpi) {
    return std::make_shared<TQtImagePage>(kSurfaceSide, kSurfaceSide, screenPpi);
}

void TPageExportWindow::CopyCurrentCanvas() {
    page_->Clear();
    if (!prn_ || !prn_->ReportPages()) return;
    prn_->SetPrnPrinter(&page_->Canvas());
    if (const TKpPageList* page = prn_->ReportPages()->Get(currentPage_))
        prn_->PrintPage(*page, currentPage_);
    page_->Canvas().EndPainting();
}

void TPageExportWindow::Abort() {
    currentPage_ = 0;
    page_->Clear();
}

int TPageExportWindow::GetWidth() {
    return SheetPixels(ppi_, orient_, true);
}

int TPageExportWindow::GetHeight() {
    return SheetPixels(ppi_, orient_, false);
}

void TPageExportWindow::ShowModal() {
    if (result_) result_->Shown = true;
    if (!prn_ || !prn_->ReportPages()) return;

    if (request_.Dump && result_) {
        QTextStream out(&result_->Dump);
        DumpPages(*prn_->ReportPages(), out);
    }

    if (!request_.PngDirectory.isEmpty() && result_) {
        // Joined as text, not through QDir: the folder's name keeps bytes that are not UTF-8.
        QString folder = request_.PngDirectory;
        if (!folder.endsWith(u'/')) folder += u'/';
        const int count = prn_->ReportPages()->Count();
        for (int number = 1; number <= count; ++number) {
            currentPage_ = number;
            const QImage image = RenderPreviewPage(*prn_, number, request_.ZoomIndex, ppi_, orient_,
                                                   PaperWidthInches, PaperHeightInches);
            auto file = std::make_unique<TOutputFile>(folder + QStringLiteral("page-%1.png").arg(number));
            // Encoded in memory: the file then gets every byte through checked writes, and is closed at
            // once so that a long run holds no descriptor per page.
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "png");
            if (!writer.write(image)) {
                result_->Error = TExportTexts::tr("cannot write %1: %2")
                                     .arg(ShownPath(file->Path()), writer.errorString());
            } else if (!file->Open() || !file->Write(png) || !file->Finish()) {
                result_->Error = file->Error();
            }
            if (!result_->Error.isEmpty()) {
                result_->Pages.clear();
                return;
            }
            result_->Pages.push_back(std::move(file));
        }
        currentPage_ = 1;
    }

    if (request_.Print) {
        // As the preview's Print button: the printer is drawn at scale 1, the page image's scale comes back.
        // A failed job (a PDF file that cannot be written, a queue that does not take it) is told with its
        // own reason; the print object has already ended the job.
        const float scale = prn_->GetScale();
        prn_->SetScale(1.0f);
        try {
            prn_->PrintFromPreview();
        } catch (const std::exception& failure) {
            if (result_) result_->Error = QString::fromStdString(failure.what());
        } catch (...) {
            if (result_) result_->Error = TExportTexts::tr("the report could not be printed");
        }
        prn_->SetScale(scale);
    }
}

} // namespace vantrel
