# SPDX-License-Identifier: MIT
# The `docs` target: HTML reference of the public headers (build/docs/html/index.html), built only when
# asked for (`cmake --build build --target docs`) and only where Doxygen is installed. Every public name
# carries a comment, so any warning fails the build; tests/scripts/api_docs.sh keeps it so.
find_package(Doxygen)
if(NOT DOXYGEN_FOUND)
  return()
endif()

# Doxygen names a file by the path it was read from. It reads the headers through links laid out as
# an installed program includes them, so the pages say <vantrel/print/print_object.h>, not include/... (copies
# where the file system has no links).
set(VANTREL_DOCS_INPUT_DIR ${CMAKE_BINARY_DIR}/docs-input)
set(VANTREL_DOCS_INPUTS "")
foreach(header ${VANTREL_PUBLIC_HEADERS})
  get_filename_component(dir ${header} DIRECTORY)
  file(MAKE_DIRECTORY ${VANTREL_DOCS_INPUT_DIR}/vantrel/${dir})
  file(CREATE_LINK ${VANTREL_PUBLIC_INCLUDE_DIR}/vantrel/${header} ${VANTREL_DOCS_INPUT_DIR}/vantrel/${header} COPY_ON_ERROR SYMBOLIC)
  list(APPEND VANTREL_DOCS_INPUTS ${VANTREL_DOCS_INPUT_DIR}/vantrel/${header})
endforeach()
foreach(header version.h export.h)
  file(CREATE_LINK ${VANTREL_INCLUDE_DIR}/vantrel/${header} ${VANTREL_DOCS_INPUT_DIR}/vantrel/${header} COPY_ON_ERROR SYMBOLIC)
  list(APPEND VANTREL_DOCS_INPUTS ${VANTREL_DOCS_INPUT_DIR}/vantrel/${header})
endforeach()

set(DOXYGEN_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/docs)
set(DOXYGEN_STRIP_FROM_PATH ${VANTREL_DOCS_INPUT_DIR})
set(DOXYGEN_STRIP_FROM_INC_PATH ${VANTREL_DOCS_INPUT_DIR})
set(DOXYGEN_FULL_PATH_NAMES YES)
set(DOXYGEN_RECURSIVE NO)
set(DOXYGEN_EXCLUDE_SYMLINKS NO)
# Exported names read as plain declarations.
set(DOXYGEN_ENABLE_PREPROCESSING YES)
set(DOXYGEN_MACRO_EXPANSION YES)
set(DOXYGEN_EXPAND_ONLY_PREDEF YES)
set(DOXYGEN_PREDEFINED "VANTREL_EXPORT=")
# Helpers of the one list of command kinds, #undef'd where they are used: no part of the interface.
set(DOXYGEN_EXCLUDE_SYMBOLS VANTREL_ENUM_ENTRY VANTREL_COUNT_ENTRY VANTREL_VISIT_CASE)
# One comment on a ///@{ ... ///@} group documents each of its members.
set(DOXYGEN_DISTRIBUTE_GROUP_DOC YES)
set(DOXYGEN_EXTRACT_ALL NO)
set(DOXYGEN_EXTRACT_PRIVATE NO)
set(DOXYGEN_WARN_IF_UNDOCUMENTED YES)
set(DOXYGEN_WARN_IF_DOC_ERROR YES)
set(DOXYGEN_WARN_AS_ERROR FAIL_ON_WARNINGS)
set(DOXYGEN_HAVE_DOT NO)
set(DOXYGEN_GENERATE_HTML YES)
set(DOXYGEN_GENERATE_LATEX NO)
set(DOXYGEN_QUIET YES)
set(DOXYGEN_JAVADOC_AUTOBRIEF YES)
set(DOXYGEN_SORT_MEMBER_DOCS NO)
# A member documented by one sentence still gets its own entry, so #Name links reach it.
set(DOXYGEN_ALWAYS_DETAILED_SEC YES)

# The front page: what a newcomer reads first.
set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${CMAKE_SOURCE_DIR}/docs/api.md)

doxygen_add_docs(docs ${CMAKE_SOURCE_DIR}/docs/api.md ${VANTREL_DOCS_INPUTS}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Building the API reference into ${DOXYGEN_OUTPUT_DIRECTORY}/html")

# Installed along when it was built before `cmake --install` (the Debian -doc package builds it so).
install(DIRECTORY ${DOXYGEN_OUTPUT_DIRECTORY}/html/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantrel-preview/html
  OPTIONAL)
