// The program's texts in the user's language.
#pragma once

#include <QLocale>

namespace vantrel {

// Installs the translators for `locale` on the running application: the program's own, the library's and
// Qt's (qtbase: the print dialog, the message-box buttons, the command-line parser's messages), each in
// place of one installed before. A language without translations keeps the texts as written.
void InstallTranslators(const QLocale& locale = QLocale());

} // namespace vantrel
