# Refuses includes that point up the layers.
#
#   cmake -DSOURCE_DIR=<root> -P cmake/CheckLayering.cmake
#
# Reads every #include "..." of every source and header in the layer folders
# under SOURCE_DIR and checks it against the table in Layers.cmake: a layer
# may include itself and the layers below it, never a later layer, a sibling,
# app/, bench/ or tests/. An include is taken from the source root
# ("core/Globals.h") or, failing that, beside the including file
# ("Globals.h", "../core/Globals.h"); one found in neither place is generated
# (ui_*.h, *.moc) or a system header and is not checked.
# A header with "using namespace" is refused as well: it would open the
# namespace in every file that includes it.
# Ends with an error (non-zero exit) listing every offending include.

cmake_minimum_required(VERSION 3.22)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "CheckLayering: SOURCE_DIR is not set")
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/Layers.cmake)

set(topOnly app bench tests)
set(violations "")
set(fileCount 0)
set(includeCount 0)

foreach(layer IN LISTS VELMORA_LAYERS)
  if(NOT IS_DIRECTORY "${SOURCE_DIR}/${layer}")
    continue()
  endif()
  velmora_layer_allowed(${layer} allowed)
  file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
    "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.hpp" "${SOURCE_DIR}/${layer}/*.cpp")
  foreach(file IN LISTS files)
    # A file in a nested layer folder (platform/ui inside platform/) is checked as that layer.
    velmora_layer_of("${file}" owner)
    if(NOT owner STREQUAL layer)
      continue()
    endif()
    math(EXPR fileCount "${fileCount} + 1")
    get_filename_component(fileDir "${SOURCE_DIR}/${file}" DIRECTORY)
    # A header never opens a namespace for the files that include it.
    if(file MATCHES "\\.(h|hpp)$")
      file(STRINGS "${SOURCE_DIR}/${file}" opened REGEX "^[ \t]*using[ \t]+namespace[ \t]")
      if(opened)
        list(APPEND violations "${file} has \"using namespace\" in a header")
      endif()
    endif()
    # The embedded database's own API stays inside platform/db: the other
    # layers reach it through Connection (a worker's reader through
    # Connection::readerBeside).
    if(NOT file MATCHES "^platform/db/")
      file(STRINGS "${SOURCE_DIR}/${file}" embedded REGEX "#[ \t]*include[ \t]*<sqlite3\\.h>|dynamic_cast<[ \t]*(const[ \t]+)?SqliteConnection")
      if(embedded)
        list(APPEND violations "${file} uses the embedded database's own API outside platform/db")
      endif()
    endif()
    file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
      math(EXPR includeCount "${includeCount} + 1")
      # Where the included file is, relative to the source root.
      set(target "")
      if(EXISTS "${SOURCE_DIR}/${included}")
        get_filename_component(abs "${SOURCE_DIR}/${included}" ABSOLUTE)
      elseif(EXISTS "${fileDir}/${included}")
        get_filename_component(abs "${fileDir}/${included}" ABSOLUTE)
      else()
        continue()
      endif()
      file(RELATIVE_PATH target "${SOURCE_DIR}" "${abs}")
      velmora_layer_of("${target}" targetLayer)
      set(bad FALSE)
      if(targetLayer)
        if(NOT targetLayer IN_LIST allowed)
          set(bad TRUE)
        endif()
      else()
        string(REGEX MATCH "^[^/]+" top "${target}")
        if(top IN_LIST topOnly OR target MATCHES "^\\.\\./")
          set(bad TRUE)
        endif()
      endif()
      if(bad)
        string(REPLACE ";" " " allowedText "${allowed}")
        list(APPEND violations "${file} includes \"${included}\" (${target}), but ${layer} may use only: ${allowedText}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(violations)
  list(LENGTH violations n)
  foreach(v IN LISTS violations)
    message("Refused: ${v}")
  endforeach()
  message(FATAL_ERROR "${n} refused: includes must point down the layers (see cmake/Layers.cmake); headers have no using namespace; the embedded database's own API stays in platform/db")
endif()
message("Layering: ${fileCount} files, ${includeCount} includes, none points up the layers")
