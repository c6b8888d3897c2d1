// SPDX-License-Identifier: MIT
// The Qt set-up of the targets that draw or decode images: an offscreen GUI application made once, and
// Qt's warnings kept out of the fuzzer's output (a fatal message still stops the run as a crash).
#pragma once

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace vantrel::fuzz {

inline void QuietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Qt fatal: %s\n", message.toUtf8().constData());
        std::abort();
    }
}

inline void InitQt(char* program) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(QuietQt);
    static int qtArgc = 1;
    static char* qtArgv[] = {program, nullptr};
    static QGuiApplication app(qtArgc, qtArgv);
}

} // namespace vantrel::fuzz
