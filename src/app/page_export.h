// SPDX-License-Identifier: MIT
// A preview window that shows nothing: its ShowModal writes each recorded page as the preview draws it
// (one PNG per page at a zoom step) and then prints, as the Print button does. The command line's
// outputs go through it, so they come from the same print run as the preview.
#pragma once

#include "platform/output_file.h"
#include <vantrel/platform/platform.h>
#include <vantrel/platform/qt/qt_canvas.h>
#include <vantrel/print/print_object.h>

#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace vantrel {

struct TPageExportRequest {
    QString PngDirectory; // empty: no page images
    int ZoomIndex = 0;    // 0..4: 60 %, 70 %, 80 %, 90 %, 100 % of the zoom list
    bool Print = false;   // print every page afterwards on the platform's printer
    bool Dump = false;    // the recorded commands as text, into the result's Dump
};

struct TPageExportResult {
    // The page images, in page order, each written aside and put in place when the caller commits it:
    // a run that fails later leaves the folder as it was.
    std::vector<std::unique_ptr<TOutputFile>> Pages;
    QString Error; // why an image could not be written (none is kept, nothing printed) or the print failed
    bool Shown = false; // the run reached the preview
    QString Dump;       // every page's recorded commands, one a line, when asked
};

// The zoom list's scale factors, in per cent, by index.
int PreviewZoomPercent(int zoomIndex);

// Page `number` of the print object's recorded pages drawn as the preview draws it at zoomIndex: an
// image of the paper at normalPpi times the factor (halves to even), fonts at normalPpi times the
// factor truncated, the print object scaled by the factor. The print object keeps that scale and gets
// its own canvas back.
QImage RenderPreviewPage(TKpPrintObject& prn, int number, int zoomIndex, int normalPpi,
                         TPrinterOrientation orientation, float paperWidthInches, float paperHeightInches);

class TPageExportWindow : public TKpPreviewWindow {
public:
    TPageExportWindow(int screenPpi, TPageExportRequest request, std::shared_ptr<TPageExportResult> result);
    // Records on a surface a caller keeps from one run to the next (made by NewSurface), so that the
    // texts and fonts its canvas measured stay known: a batch prints thousands of runs one after
    // another. The canvas's drawing state is set back to a new canvas's.
    TPageExportWindow(int screenPpi, TPageExportRequest request, std::shared_ptr<TPageExportResult> result,
                      std::shared_ptr<TQtImagePage> surface);
    static std::shared_ptr<TQtImagePage> NewSurface(int screenPpi);

    void SetCaptions(const TPreviewCaptions&) override {}
    TCanvas& GetCurrentPage() override { return page_->Canvas(); }
    int GetPageNumber() const override { return currentPage_; }
    void CopyCurrentCanvas() override;
    void Abort() override;
    void SetPreviewPrn(TKpPrintObject* prn) override { prn_ = prn; }
    void SetOrient(TPrinterOrientation orient) override { orient_ = orient; }
    int GetWidth() override;
    int GetHeight() override;
    void SetStartPercent(int) override {}
    void ShowModal() override;

private:
    int ppi_;
    TPageExportRequest request_;
    std::shared_ptr<TPageExportResult> result_;
    std::shared_ptr<TQtImagePage> page_;
    TKpPrintObject* prn_ = nullptr;
    TPrinterOrientation orient_ = poPortrait;
    int currentPage_ = 1;
};

} // namespace vantrel
