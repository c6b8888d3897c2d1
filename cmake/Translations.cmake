# The Spanish (and any later) translations: translations/vantrel_LANG.ts holds the library's texts,
# translations/vantrel-preview_LANG.ts the application's. lrelease (Debian qt6-l10n-tools) makes each
# .qm file, which is built into its library as a Qt resource under :/vantrel/translations, so a program
# finds it wherever it runs; the .qm files are installed too, for tools and packagers.
# scripts/update-translations.sh brings the .ts files up to date with the sources (lupdate).
find_program(VANTREL_LRELEASE NAMES lrelease lrelease-qt6
  HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS} ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} /usr/lib/qt6/bin
  DOC "Qt Linguist's lrelease, which makes .qm files of .ts files" REQUIRED)

set(VANTREL_QM_DIR ${CMAKE_BINARY_DIR}/translations)

# Makes the .qm files of the .ts files matching PATTERN under translations/ and builds them into TARGET
# as the resource NAME (Q_INIT_RESOURCE(NAME)); QM_FILES receives their paths.
function(vantrel_add_translations target name pattern qm_files)
  file(GLOB ts_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/translations/${pattern})
  set(qms "")
  set(entries "")
  foreach(ts ${ts_files})
    get_filename_component(base ${ts} NAME_WE)
    set(qm ${VANTREL_QM_DIR}/${base}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTREL_QM_DIR}
      COMMAND ${VANTREL_LRELEASE} -silent ${ts} -qm ${qm}
      DEPENDS ${ts} VERBATIM)
    list(APPEND qms ${qm})
    string(APPEND entries "    <file alias=\"${base}.qm\">${qm}</file>\n")
  endforeach()
  set(qrc ${CMAKE_CURRENT_BINARY_DIR}/${name}.qrc)
  file(CONFIGURE OUTPUT ${qrc} CONTENT
    "<RCC>\n  <qresource prefix=\"/vantrel/translations\">\n${entries}  </qresource>\n</RCC>\n")
  qt6_add_resources(sources ${qrc})
  target_sources(${target} PRIVATE ${sources})
  set(${qm_files} ${qms} PARENT_SCOPE)
endfunction()
