// The library's translator: its .qm files are built into the library, so a program finds them wherever
// it runs.
#include <vantrel/platform/translation.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTranslator>

// Q_INIT_RESOURCE works at global scope only; it also keeps a static library's resources linked in.
static void InitLibraryTranslations() {
    Q_INIT_RESOURCE(vantrel_translations);
}

namespace vantrel {

bool InstallLibraryTranslator(const QLocale& locale) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return false;
    InitLibraryTranslations();
    // Owned by the application, so it goes with it; a later call replaces it.
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    auto* translator = new QTranslator(app);
    if (!translator->load(locale, QStringLiteral("vantrel"), QStringLiteral("_"),
                          QStringLiteral(":/vantrel/translations")) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

} // namespace vantrel
