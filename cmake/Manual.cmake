# SPDX-License-Identifier: MIT
# The manual page vantrel-preview.1, made by help2man (Debian help2man) from the program's own --help and
# --version, so the page never tells other options than the program takes; docs/man/*.h2m add what the
# help does not say (examples, files, environment). The Spanish page comes from the Spanish --help and
# docs/man/vantrel-preview.es.h2m. Built with the program where help2man is installed; none otherwise.
find_program(VANTREL_HELP2MAN help2man DOC "help2man, which makes the manual page of the program's --help")
if(NOT VANTREL_HELP2MAN)
  message(STATUS "help2man not found: no manual page")
  return()
endif()

set(VANTREL_MAN_DIR ${CMAKE_BINARY_DIR}/man)
# The include files name the installed data folder.
set(VANTREL_MAN_DATADIR ${CMAKE_INSTALL_FULL_DATADIR})
string(REPLACE "-" "\\-" VANTREL_MAN_DATADIR "${VANTREL_MAN_DATADIR}")
configure_file(docs/man/vantrel-preview.h2m.in ${VANTREL_MAN_DIR}/vantrel-preview.h2m @ONLY)
configure_file(docs/man/vantrel-preview.es.h2m.in ${VANTREL_MAN_DIR}/vantrel-preview.es.h2m @ONLY)

# help2man runs the program with LC_ALL set to the page's locale and words its own headings in that
# locale's language, so the locale must exist. Where the system lacks es_ES.UTF-8 (a build chroot has only
# C.UTF-8), localedef makes it in the build folder and LOCPATH points there.
find_program(VANTREL_LOCALEDEF localedef)
set(VANTREL_SPANISH_MAN OFF)
if(VANTREL_LOCALEDEF AND EXISTS /usr/share/i18n/locales/es_ES)
  set(VANTREL_SPANISH_MAN ON)
else()
  message(STATUS "localedef or the es_ES locale source (Debian locales) not found: no Spanish manual page")
endif()

# Qt words the usage line "Uso:", help2man's Spanish catalogue knows it as "Modo de empleo:"; the wrapper
# renames it, so that help2man makes the synopsis of it as it does of "Usage:". help2man runs the command
# it is given through the shell, so the paths are quoted.
file(CONFIGURE OUTPUT ${VANTREL_MAN_DIR}/help-es.sh CONTENT
  "#!/bin/sh\n# SPDX-License-Identifier: MIT\n\"$1\" \"$2\" | sed '1s/^Uso:/Modo de empleo:/'\n")

set(VANTREL_MAN_PAGE ${VANTREL_MAN_DIR}/vantrel-preview.1)
set(VANTREL_MAN_PAGE_ES ${VANTREL_MAN_DIR}/es/vantrel-preview.1)
add_custom_command(OUTPUT ${VANTREL_MAN_PAGE}
  COMMAND ${VANTREL_HELP2MAN} --no-info --locale=C --include=${VANTREL_MAN_DIR}/vantrel-preview.h2m
    --output=${VANTREL_MAN_PAGE} '$<TARGET_FILE:vantrel-preview>'
  DEPENDS vantrel-preview ${VANTREL_MAN_DIR}/vantrel-preview.h2m
  COMMENT "Making the manual page vantrel-preview.1" VERBATIM)
set(VANTREL_MAN_PAGES ${VANTREL_MAN_PAGE})

if(VANTREL_SPANISH_MAN)
  set(locales ${VANTREL_MAN_DIR}/locale)
  add_custom_command(OUTPUT ${locales}/es_ES.UTF-8/LC_CTYPE
    COMMAND ${CMAKE_COMMAND} -E make_directory ${locales}
    COMMAND ${VANTREL_LOCALEDEF} --no-archive -i es_ES -f UTF-8 ${locales}/es_ES.UTF-8
    COMMENT "Making the es_ES.UTF-8 locale for the Spanish manual page" VERBATIM)
  add_custom_command(OUTPUT ${VANTREL_MAN_PAGE_ES}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTREL_MAN_DIR}/es
    COMMAND ${CMAKE_COMMAND} -E env LOCPATH=${locales}
      ${VANTREL_HELP2MAN} --no-info --locale=es_ES.UTF-8 --include=${VANTREL_MAN_DIR}/vantrel-preview.es.h2m
      --output=${VANTREL_MAN_PAGE_ES} "sh '${VANTREL_MAN_DIR}/help-es.sh' '$<TARGET_FILE:vantrel-preview>'"
    DEPENDS vantrel-preview ${VANTREL_MAN_DIR}/vantrel-preview.es.h2m ${VANTREL_MAN_DIR}/help-es.sh
      ${locales}/es_ES.UTF-8/LC_CTYPE
    COMMENT "Making the Spanish manual page es/vantrel-preview.1" VERBATIM)
  list(APPEND VANTREL_MAN_PAGES ${VANTREL_MAN_PAGE_ES})
endif()

add_custom_target(manual ALL DEPENDS ${VANTREL_MAN_PAGES})
install(FILES ${VANTREL_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
if(VANTREL_SPANISH_MAN)
  install(FILES ${VANTREL_MAN_PAGE_ES} DESTINATION ${CMAKE_INSTALL_MANDIR}/es/man1)
endif()
