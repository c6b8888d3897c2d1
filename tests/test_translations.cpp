// The translators: under Spanish the library's and the program's texts are Spanish, Qt's own too; with
// no translation for the language (or after going back to C) every text is the one written in the code.
#include "app/cli.h"
#include "app/translators.h"
#include <vantrel/platform/translation.h>
#include <vantrel/print/print_object.h>

#include <QCommandLineParser>
#include <gtest/gtest.h>

using namespace vantrel;

namespace {

// Goes back to the texts as written, whatever a test installed.
struct TranslationTest : ::testing::Test {
    void TearDown() override { InstallTranslators(QLocale::c()); }
};

TEST_F(TranslationTest, TheLibrarysCallMakesItsTextsSpanishAndBack) {
    ASSERT_TRUE(InstallLibraryTranslator(QLocale(QLocale::Spanish, QLocale::Spain)));
    EXPECT_EQ(KpString(1001), QStringLiteral("Vista preliminar"));
    EXPECT_EQ(KpString(1003), QStringLiteral("&Cerrar"));
    EXPECT_EQ(KpString(1005), QStringLiteral("&Imprimir"));
    EXPECT_EQ(KpString(1012), QStringLiteral("Imprimiendo informe......."));
    // Any Spanish-speaking country has the Spanish texts.
    ASSERT_TRUE(InstallLibraryTranslator(QLocale(QLocale::Spanish, QLocale::Mexico)));
    EXPECT_EQ(KpString(1002), QStringLiteral("Cancelar"));

    EXPECT_FALSE(InstallLibraryTranslator(QLocale::c())) << "there is no translation for C";
    EXPECT_EQ(KpString(1003), QStringLiteral("&Close")) << "the earlier translator is gone";
    EXPECT_FALSE(InstallLibraryTranslator(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_EQ(KpString(1013), QStringLiteral("Preparing Report......."));
}

TEST_F(TranslationTest, TheProgramsQtsAndTheLibrarysTextsFollowTheLanguage) {
    InstallTranslators(QLocale(QLocale::Spanish, QLocale::Spain));
    // The program's own message, Qt's command-line parser and the library, all at once.
    EXPECT_EQ(ParseCommandLine({QStringLiteral("--term"), QStringLiteral("0")}).Error,
              QStringLiteral("--term: no se acepta \"0\"; admite un número entero de pagos de 1 a 30"));
    EXPECT_TRUE(
        ParseCommandLine({QStringLiteral("--amount")}).Error.startsWith(QStringLiteral("Falta valor")))
        << ParseCommandLine({QStringLiteral("--amount")}).Error.toStdString();
    EXPECT_EQ(KpString(1005), QStringLiteral("&Imprimir"));
    EXPECT_TRUE(UsageText().contains(QStringLiteral("Muestra la versión.")));

    InstallTranslators(QLocale::c());
    EXPECT_EQ(ParseCommandLine({QStringLiteral("--amount")}).Error,
              QStringLiteral("Missing value after '--amount'."));
    EXPECT_EQ(KpString(1005), QStringLiteral("&Print"));
}

} // namespace
