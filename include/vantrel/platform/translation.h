// SPDX-License-Identifier: MIT
/// @file
/// The library's texts in the user's language: window captions, hints, progress captions and messages.
#pragma once

#include <vantrel/export.h>

#include <QLocale>

namespace vantrel {

/// Installs the library's translation for `locale` (the user's language unless told) on the running
/// application, in place of one this call installed before. Call it once the QCoreApplication exists.
/// True when the library has a translation for that language and it is installed; false otherwise, and
/// the texts stay as written (English). Qt's own texts (the print dialog, message-box buttons) come from
/// Qt's translations, which the program installs itself.
VANTREL_EXPORT bool InstallLibraryTranslator(const QLocale& locale = QLocale());

} // namespace vantrel
