// The visible windows' texts, written to a file when a test asks with SIGUSR1. The signal handler only
// writes a byte into a socket pair; the event loop does the rest.
#include "app/widget_texts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace vantrel {

namespace {

int gWakeUp[2] = {-1, -1};

void OnSignal(int) {
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(gWakeUp[0], &byte, 1);
    errno = saved;
}

QString OneLine(QString text) {
    return text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
}

void WriteTexts(const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(VisibleWidgetTexts().toUtf8());
    file.commit();
}

} // namespace

QString VisibleWidgetTexts() {
    QString out;
    const auto line = [&out](const char* kind, const QString& text) {
        if (!text.isEmpty()) out += QLatin1String(kind) + QStringLiteral(": ") + OneLine(text) + u'\n';
    };
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible()) continue;
        out += QStringLiteral("window: ") + OneLine(window->windowTitle()) + u'\n';
        for (const QWidget* widget : window->findChildren<QWidget*>()) {
            if (!widget->isVisible()) continue;
            if (const auto* label = qobject_cast<const QLabel*>(widget))
                line("label", label->text());
            else if (const auto* check = qobject_cast<const QCheckBox*>(widget))
                line("check", check->text());
            else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
                line("button", button->text());
            else if (const auto* group = qobject_cast<const QGroupBox*>(widget))
                line("group", group->title());
            line("tooltip", widget->toolTip());
        }
    }
    return out;
}

void InstallWidgetTextDump() {
    const QString path = qEnvironmentVariable("VANTREL_WIDGET_TEXTS");
    if (path.isEmpty() || !qApp || gWakeUp[0] >= 0) return;
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gWakeUp) != 0) return;
    auto* notifier = new QSocketNotifier(gWakeUp[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [path] {
        char bytes[64];
        [[maybe_unused]] const ssize_t read = ::read(gWakeUp[1], bytes, sizeof bytes);
        WriteTexts(path);
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR1, &action, nullptr);
}

} // namespace vantrel
