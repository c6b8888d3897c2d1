// The progress window's layout, bar arithmetic, placement and Cancel button.
#include <vantrel/preview/progress_window.h>

#include <vantrel/platform/qt/qt_canvas.h>
#include <vantrel/platform/qt/qt_platform.h>
#include <vantrel/print/print_object.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace vantrel {

namespace {

// The context of these texts in the translations.
class TProgressTexts {
    Q_DECLARE_TR_FUNCTIONS(vantrel::TPrintBarForm)
};

QPointer<QWidget>& RegisteredMainForm() {
    static QPointer<QWidget> form;
    return form;
}

void SetBackground(QWidget* widget, TColor color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QWidget* MainWindowFor(const QWidget* self) {
    if (QWidget* form = RegisteredMainForm(); form && form != self) return form;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget == self || !widget->isVisible() || !widget->isWindow()) continue;
        if (qobject_cast<QDialog*>(widget) || dynamic_cast<TPrintBarForm*>(widget)) continue;
        if (widget->windowType() != Qt::Window) continue;
        return widget;
    }
    QWidget* active = QApplication::activeWindow();
    return active != self ? active : nullptr;
}

} // namespace

TPrintBarForm::TPrintBarForm(QWidget* owner) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setFixedSize(ClientWidth, ClientHeight);
    // The keyboard stays with the window the user works in (Esc in the preview asks to stop a print).
    setAttribute(Qt::WA_ShowWithoutActivating);

    PrintPanel = new QFrame(this);
    PrintPanel->setGeometry(0, 0, ClientWidth, ClientHeight);
    PrintPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PrintPanel->setLineWidth(3);
    SetBackground(PrintPanel, clInfoBk);

    PrintCaption = new QLabel(PrintPanel);
    PrintCaption->setGeometry((ClientWidth - 275) / 2, 6, 275, 21);
    PrintCaption->setAlignment(Qt::AlignCenter);
    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPixelSize(13);
    captionFont.setBold(true);
    PrintCaption->setFont(captionFont);
    SetTextColor(clBlack);

    Panel2 = new QFrame(PrintPanel);
    Panel2->setGeometry(26, 31, 236, 22);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setLineWidth(2);
    SetBackground(Panel2, clWhite);

    PrintBar = new QProgressBar(Panel2);
    PrintBar->setGeometry(2, 2, 236 - 4, 22 - 4);
    PrintBar->setTextVisible(false);
    PrintBar->setRange(0, max_);
    PrintBar->setValue(position_);

    CancelBtn = new QPushButton(TProgressTexts::tr("Cancel"), PrintPanel);
    CancelBtn->setGeometry(108, 56, 77, 22);
    CancelBtn->hide();
    QObject::connect(CancelBtn, &QPushButton::clicked, CancelBtn, [this] { CancelBtnClick(); });

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    if (owner) SetOwner(owner);
}

void TPrintBarForm::SetOwner(QWidget* owner) {
    // The native window is made now, so that it exists to be given its transient parent before it
    // is shown (Qt decides whether a window is blocked when it is shown).
    winId();
    QWindow* const window = windowHandle();
    if (!window) return;
    QWidget* const ownerWindow = owner ? owner->window() : nullptr;
    if (ownerWindow) ownerWindow->winId();
    window->setTransientParent(ownerWindow ? ownerWindow->windowHandle() : nullptr);
}

TPrintBarForm::~TPrintBarForm() = default;

void TPrintBarForm::SetPanelColor(TColor color) {
    SetBackground(PrintPanel, color);
}

void TPrintBarForm::SetTextColor(TColor color) {
    QPalette palette = PrintCaption->palette();
    palette.setColor(QPalette::WindowText, ToQColor(color));
    PrintCaption->setPalette(palette);
}

void TPrintBarForm::SetCancelVisible(bool visible) {
    CancelBtn->setVisible(visible);
}

void TPrintBarForm::SetCancelCaption(const QString& caption) {
    CancelBtn->setText(caption);
}

void TPrintBarForm::SetMax(int max) {
    max_ = std::max(0, max);
    position_ = std::min(position_, max_);
    ShowPosition();
}

void TPrintBarForm::ShowPosition() {
    // An empty range would turn the bar into a busy indicator; a maximum of 0 shows an empty bar instead.
    PrintBar->setRange(0, std::max(1, max_));
    PrintBar->setValue(position_);
}

void TPrintBarForm::PlaceOverMainWindow() {
    const QWidget* main = MainWindowFor(this);
    if (!main) return;
    const QRect frame = main->frameGeometry();
    // Integer division truncates toward zero, as the placement rule asks.
    move(frame.x() + (frame.width() - width()) / 3, frame.y() + (frame.height() - height()) / 3);
}

void TPrintBarForm::Show() {
    show();
    // Stacking means nothing without a window system (and the offscreen platform warns about it).
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) raise();
}

void TPrintBarForm::Hide() {
    hide();
}

void TPrintBarForm::Close() {
    close();
}

void TPrintBarForm::Refresh() {
    repaint();
    QCoreApplication::processEvents();
}

void TPrintBarForm::UpdateBar(int position) {
    // The bar shows what its range can hold, as a progress control does.
    position_ = std::clamp(position, 0, max_);
    ShowPosition();
    Refresh();
}

void TPrintBarForm::IncBar(int step) {
    position_ = int(std::clamp<long long>((long long)position_ + step, 0, max_));
    ShowPosition();
    Refresh();
}

void TPrintBarForm::SetDisplayText(const QString& text) {
    PrintCaption->setText(text);
    // The window has no frame to show a title; window lists and tools read it all the same.
    setWindowTitle(text);
    Refresh();
}

void TPrintBarForm::CancelBtnClick() {
    if (ActivePrintObject) ActivePrintObject->OnCancelPrint();
}

void TPrintBarForm::SetApplicationMainForm(QWidget* form) {
    RegisteredMainForm() = form;
}

void InstallQtProgressWindow(TQtPlatform& platform) {
    // A window made while a modal one runs (the preview printing) belongs to that one.
    platform.SetProgressFactory(
        [] { return std::make_unique<TPrintBarForm>(QApplication::activeModalWidget()); });
}

} // namespace vantrel
