// SPDX-License-Identifier: MIT
// The Qt platform's dialogs, event pump, cursor and window factories.
#include <vantrel/platform/qt/qt_platform.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrintDialog>
#include <QScreen>
#include <QTextStream>
#include <algorithm>
#include <climits>

namespace vantrel {

namespace {

// The context of these texts in the translations.
class TPlatformTexts {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TQtPlatform)
};

// Widgets need a QApplication; a process with a lesser application object answers as if headless.
bool WidgetsAvailable() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Set once as the program starts (Vantrel::Preview's registration), before any platform makes a window.
constinit TQtDefaultWindows gDefaultWindows;

void ToStderr(const QString& text) {
    QTextStream err(stderr);
    err << text << Qt::endl;
}

} // namespace

TQtImagePreview::TQtImagePreview(int screenPpi) : ppi_(screenPpi), page_(2000, 2000, screenPpi) {}

void TQtImagePreview::Abort() {
    currentPage_ = 0;
    page_.Clear();
}

int TQtImagePreview::GetWidth() {
    return SheetPixels(ppi_, orient_, true);
}

int TQtImagePreview::GetHeight() {
    return SheetPixels(ppi_, orient_, false);
}

void TQtSilentProgress::UpdateBar(int position) {
    position_ = position;
    QCoreApplication::processEvents();
}

void TQtSilentProgress::IncBar(int step) {
    // In 64 bits: a caller's step may be anything an int holds.
    position_ = int(std::clamp<long long>((long long)position_ + step, INT_MIN, max_));
    QCoreApplication::processEvents();
}

void TQtSilentProgress::SetDisplayText(const QString&) {
    QCoreApplication::processEvents();
}

TQtPlatform::TQtPlatform() = default;

TQtPlatform::~TQtPlatform() {
    SetBusyCursor(false);
}

int TQtPlatform::ScreenPixelsPerInch() const {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInch());
    }
    return 96;
}

void TQtPlatform::ShowMessage(const QString& text) {
    if (!interactive_ || !WidgetsAvailable()) {
        ToStderr(text);
        return;
    }
    QMessageBox::information(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(), text);
}

bool TQtPlatform::Confirm(const QString& text) {
    if (!interactive_ || !WidgetsAvailable()) {
        // Where nobody can answer, the question is told with the answer taken.
        ToStderr(TPlatformTexts::tr("%1 No").arg(text));
        return false;
    }
    return QMessageBox::question(QApplication::activeWindow(), QGuiApplication::applicationDisplayName(),
                                 text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool TQtPlatform::ExecutePrintDialog(TPrintDialogRequest& request) {
    if (!interactive_ || !WidgetsAvailable()) {
        request.AllPages = true;
        return true;
    }
    QPrinter& printer = printer_.QtPrinter();
    // The dialog offers a file of its own making unless it is shown ours: named after the job. It asks
    // itself before it lets an existing file be replaced.
    const QString offered = printer_.OutputFileFor(request.Title);
    if (!offered.isEmpty()) printer.setOutputFileName(offered);
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    const int minPage = std::max(1, request.MinPage);
    const int maxPage = std::max(minPage, request.MaxPage);
    dialog.setMinMax(minPage, maxPage);
    const int from = std::clamp(request.FromPage, minPage, maxPage);
    dialog.setFromTo(from, std::clamp(request.ToPage, from, maxPage));
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
    if (dialog.exec() != QDialog::Accepted) return false;

    request.AllPages = dialog.printRange() != QAbstractPrintDialog::PageRange;
    if (!request.AllPages) {
        request.FromPage = dialog.fromPage();
        request.ToPage = dialog.toPage();
    }
    // The dialog may have chosen another queue, a file, a paper size: the printer follows it. A file
    // the user named stays chosen; the one offered goes on following each job's title.
    if (printer_.PrintsToPdf() && !printer.outputFileName().isEmpty() && printer.outputFileName() != offered)
        printer_.SetPdfFile(printer.outputFileName());
    printer_.UsePrintableArea();
    return true;
}

void TQtPlatform::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TQtPlatform::SetBusyCursor(bool busy) {
    if (busy == busy_ || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    busy_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void SetQtDefaultWindows(const TQtDefaultWindows& windows) {
    gDefaultWindows = windows;
}

std::unique_ptr<TKpPreviewWindow> TQtPlatform::CreatePreviewWindow() {
    if (previewFactory_) return previewFactory_();
    if (gDefaultWindows.Preview && interactive_ && WidgetsAvailable()) return gDefaultWindows.Preview(*this);
    return std::make_unique<TQtImagePreview>(ScreenPixelsPerInch());
}

std::unique_ptr<TKpProgressWindow> TQtPlatform::CreateProgressWindow() {
    if (progressFactory_) return progressFactory_();
    if (gDefaultWindows.Progress && interactive_ && WidgetsAvailable()) return gDefaultWindows.Progress();
    return std::make_unique<TQtSilentProgress>();
}

} // namespace vantrel
