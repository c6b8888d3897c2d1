// Entry point of vantrel-preview.
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "vantrel-preview: no display found (set DISPLAY, or QT_QPA_PLATFORM=offscreen)\n");
        return 1;
    }
    QApplication app(argc, argv);
    return 0;
}
