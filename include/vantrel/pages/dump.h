// SPDX-License-Identifier: MIT
/// @file
/// The recorded commands as text, one a line: what a report writer reads to see why a page looks as it
/// does, and what tests compare.
#pragma once

#include <vantrel/export.h>

#include <vantrel/pages/pages.h>

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace vantrel {

/// One command: its kind's name, then its fields as name=value (texts quoted, with \", \\ and control
/// characters escaped; colours as \#BBGGRR hex, the 0x00BBGGRR value; coordinates as recorded).
VANTREL_EXPORT QString DumpCommand(const TKpPrintCommand& command);

/// Every page of the store: a line "page N: C commands", then one line per command, indented.
VANTREL_EXPORT void DumpPages(const TKpPages& pages, QTextStream& out);

} // namespace vantrel
