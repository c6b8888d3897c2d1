// SPDX-License-Identifier: MIT
// What the program's windows show, as text: a test reads the texts of real windows through it. Without
// VANTREL_WIDGET_TEXTS in the environment nothing is installed and nothing is written.
#pragma once

#include <QString>

namespace vantrel {

// The texts of every visible top-level window, one a line: "window: TITLE", then for each of its
// visible widgets "label: TEXT", "button: TEXT", "check: TEXT", "group: TITLE", "tooltip: TEXT", and
// for each text a control shows on one line (labels, buttons, the entries of a drop-down list, closed
// and open) "fit: NEED ROOM X,Y WxH KIND: TEXT": the pixels the text takes and those its style leaves
// for it, and the control's place and size in its window. A line break inside a text is written as "\n".
QString VisibleWidgetTexts();

// When VANTREL_WIDGET_TEXTS names a file, SIGUSR1 makes the program write VisibleWidgetTexts() into it,
// whole (the file is replaced, never seen half written), from the event loop, so it works while a modal
// dialog or message box is open. Call once the QApplication exists.
void InstallWidgetTextDump();

} // namespace vantrel
