# SPDX-License-Identifier: MIT
# The public headers: what a program outside the tree may include, as <vantrel/LAYER/NAME.h>. They live
# under include/vantrel/ only, so the tree and an installed program write the same paths; every header
# under src/ is private to the libraries (and the tests). The two made at configure time (version.h,
# export.h) land in the build tree's include/vantrel/.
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

set(VANTREL_PUBLIC_INCLUDE_DIR ${CMAKE_SOURCE_DIR}/include)
set(VANTREL_INCLUDE_DIR ${CMAKE_BINARY_DIR}/include)
configure_file(${CMAKE_SOURCE_DIR}/cmake/version.h.in ${VANTREL_INCLUDE_DIR}/vantrel/version.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/cmake/export.h ${VANTREL_INCLUDE_DIR}/vantrel/export.h COPYONLY)
