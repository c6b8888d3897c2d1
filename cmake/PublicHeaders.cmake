# SPDX-License-Identifier: MIT
# The public headers: what a program outside the tree may include, as <vantrel/LAYER/NAME.h>. The
# build tree reaches them through small forwarding headers under VANTREL_INCLUDE_DIR, so code in the
# tree and an installed program write the same paths; the rest of src/ stays private.
set(VANTREL_PUBLIC_HEADERS
  pages/commands.h
  pages/commands_visit.h
  pages/dump.h
  pages/pages.h
  platform/canvas.h
  platform/picture.h
  platform/platform.h
  platform/printer.h
  platform/tagging.h
  platform/translation.h
  platform/types.h
  platform/qt/heap_tuning.h
  platform/qt/qt_canvas.h
  platform/qt/qt_graphic.h
  platform/qt/qt_platform.h
  platform/qt/qt_printer.h
  print/page_number_format.h
  print/print_object.h
  print/table.h
  preview/preview_widget.h
  preview/preview_window.h
  preview/printer_glyph.h
  preview/progress_window.h)

set(VANTREL_INCLUDE_DIR ${CMAKE_BINARY_DIR}/include)
foreach(header ${VANTREL_PUBLIC_HEADERS})
  # Written only when it changes, so a new configure rebuilds nothing.
  file(CONFIGURE OUTPUT ${VANTREL_INCLUDE_DIR}/vantrel/${header}
    CONTENT "#include \"${CMAKE_SOURCE_DIR}/src/${header}\"\n" @ONLY)
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/cmake/version.h.in ${VANTREL_INCLUDE_DIR}/vantrel/version.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/export.h ${VANTREL_INCLUDE_DIR}/vantrel/export.h COPYONLY)
