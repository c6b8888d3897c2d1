// The program's, the library's and Qt's translators. The program's .qm file is built into it; Qt's
// come from Qt's translations folder (Debian qt6-translations-l10n).
#include "app/translators.h"

#include <vantrel/platform/translation.h>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

static void InitProgramTranslations() {
    Q_INIT_RESOURCE(vantrel_preview_translations);
}

namespace vantrel {

namespace {

// Loads one translation into a translator the application owns, in place of the one held in `slot`.
void Install(QPointer<QTranslator>& slot, const QLocale& locale, const QString& name, const QString& folder) {
    if (slot) {
        QCoreApplication::removeTranslator(slot);
        delete slot;
    }
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(locale, name, QStringLiteral("_"), folder) &&
        QCoreApplication::installTranslator(translator))
        slot = translator;
    else
        delete translator;
}

} // namespace

void InstallTranslators(const QLocale& locale) {
    if (!QCoreApplication::instance()) return;
    InitProgramTranslations();
    static QPointer<QTranslator> qt, program;
    Install(qt, locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    InstallLibraryTranslator(locale);
    // Installed last, so it is asked first.
    Install(program, locale, QStringLiteral("vantrel-preview"), QStringLiteral(":/vantrel/translations"));
}

} // namespace vantrel
