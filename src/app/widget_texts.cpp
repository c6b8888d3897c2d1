// SPDX-License-Identifier: MIT
// The visible windows' texts, written to a file when a test asks with SIGUSR1. The signal handler only
// writes a byte into a socket pair; the event loop does the rest.
#include "app/widget_texts.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSocketNotifier>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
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

// A text as it shows on a control with a mnemonic: "&&" is one "&", a lone "&" marks the next letter.
QString WithoutMnemonic(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;
        shown += text[i];
    }
    return shown;
}

// The widest line of a text, in pixels of `metrics`.
int TextWidth(const QFontMetrics& metrics, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

// One "fit:" line per text a control shows on a line of its own: the pixels its text takes and the
// pixels its style leaves for it (the text is cut off where the first is larger), then the control's
// place in its window and what it is. The rooms are those the style draws the texts into.
void FitLines(const QWidget& widget, QString& out) {
    const QPoint at = widget.mapTo(widget.window(), QPoint(0, 0));
    const auto line = [&](int need, int room, const char* kind, const QString& text) {
        out += QStringLiteral("fit: %1 %2 %3,%4 %5x%6 %7: %8\n")
                   .arg(need)
                   .arg(room)
                   .arg(at.x())
                   .arg(at.y())
                   .arg(widget.width())
                   .arg(widget.height())
                   .arg(QLatin1String(kind), OneLine(text));
    };
    const QFontMetrics metrics = widget.fontMetrics();
    const QStyle& style = *widget.style();
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        // Wrapped and rich texts lay themselves out over several lines.
        const QString text = label->buddy() ? WithoutMnemonic(label->text()) : label->text();
        if (text.isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
            return;
        line(TextWidth(metrics, text), label->contentsRect().width() - 2 * label->margin(), "label", text);
    } else if (const auto* push = qobject_cast<const QPushButton*>(&widget)) {
        if (push->text().isEmpty()) return;
        QStyleOptionButton option;
        option.initFrom(push);
        option.text = push->text();
        const int glyph = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
        const QRect room = style.subElementRect(QStyle::SE_PushButtonContents, &option, push);
        line(TextWidth(metrics, WithoutMnemonic(push->text())) + glyph, room.width(), "button", push->text());
    } else if (const auto* tool = qobject_cast<const QToolButton*>(&widget)) {
        if (tool->text().isEmpty() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly ||
            (tool->toolButtonStyle() == Qt::ToolButtonFollowStyle && !tool->icon().isNull()))
            return;
        const int frame = style.pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tool);
        const int glyph = tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && !tool->icon().isNull()
                              ? tool->iconSize().width() + 4
                              : 0;
        line(TextWidth(metrics, WithoutMnemonic(tool->text())) + glyph, tool->width() - 2 * frame, "button",
             tool->text());
    } else if (const auto* check = qobject_cast<const QAbstractButton*>(&widget);
               check &&
               (qobject_cast<const QCheckBox*>(&widget) || qobject_cast<const QRadioButton*>(&widget))) {
        if (check->text().isEmpty()) return;
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        const QStyle::SubElement contents = qobject_cast<const QCheckBox*>(&widget)
                                                ? QStyle::SE_CheckBoxContents
                                                : QStyle::SE_RadioButtonContents;
        line(TextWidth(metrics, WithoutMnemonic(check->text())),
             style.subElementRect(contents, &option, check).width(), "check", check->text());
    } else if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
        // Each entry as the closed list would show it once chosen: in the edit field, less a pixel a side.
        if (combo->isEditable()) return;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        const int field =
            style.subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width() -
            2;
        for (int i = 0; i < combo->count(); ++i) {
            const int glyph = combo->itemIcon(i).isNull() ? 0 : combo->iconSize().width() + 4;
            line(TextWidth(metrics, combo->itemText(i)) + glyph, field, "entry", combo->itemText(i));
        }
    } else if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget)) {
        // An open drop-down: what each entry's delegate asks for against the part of its row in sight.
        const QWidget* owner = view->parentWidget();
        while (owner && !qobject_cast<const QComboBox*>(owner))
            owner = owner->parentWidget();
        if (!owner || !view->model()) return;
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = QRect(); // a size hint is asked without a rectangle, as the view asks it
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
            const QRect rect = view->visualRect(index);
            if (rect.isEmpty()) continue;
            line(view->itemDelegateForIndex(index)->sizeHint(option, index).width(),
                 rect.intersected(view->viewport()->rect()).width(), "drop-down", index.data().toString());
        }
    }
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
            FitLines(*widget, out);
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
