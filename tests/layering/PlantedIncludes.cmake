# The layering check itself: a small tree with planted upward includes (and a
# header with a using-directive) must be refused with each one named, and the
# same tree without them accepted.
#
#   cmake -DSOURCE_DIR=<root> -DWORK_DIR=<scratch> -P tests/layering/PlantedIncludes.cmake

cmake_minimum_required(VERSION 3.22)
set(tree "${WORK_DIR}/planted")
file(REMOVE_RECURSE "${tree}")

function(plant path)
  set(text "")
  foreach(inc IN LISTS ARGN)
    string(APPEND text "#include \"${inc}\"\n")
  endforeach()
  file(WRITE "${tree}/${path}" "#pragma once\n${text}")
endfunction()

# Headers the includes point at.
plant(platform/db/Connection.h)
plant(platform/ui/MsgBox.h)
plant(platform/user/CurrentUser.h)
plant(core/Globals.h)
plant(registration/Reg.h)
plant(posting/Post.h)
plant(general_results/Results.h)
plant(client_exams/Client.h)
plant(tests/support/TestDb.h)
plant(app/Start.h)

# Allowed: own layer, layers below, a sibling header beside the file, generated and system headers.
plant(older_exam/Older.h)
plant(older_exam/Older.cpp older_exam/Older.h Older.h ui_Older.h general_results/Results.h
      registration/Reg.h core/Globals.h platform/ui/MsgBox.h platform/db/Connection.h)
plant(platform/user/Login.cpp platform/user/CurrentUser.h platform/ui/MsgBox.h ../ui/MsgBox.h)
plant(hisdb/Demo.cpp platform/db/Connection.h)

set(planted
  "platform/db/Bad.h|core/Globals.h"
  "hisdb/Bad.cpp|platform/ui/MsgBox.h"
  "platform/ui/Bad.cpp|platform/user/CurrentUser.h"
  "general_results/Bad.cpp|posting/Post.h"
  "older_exam/Bad.cpp|client_exams/Client.h"
  "core/Bad.cpp|../registration/Reg.h"
  "platform/ui/Sub/Bad.h|../../../core/Globals.h"
  "platform/report/Bad.cpp|tests/support/TestDb.h"
  "registration/Bad.cpp|app/Start.h")

function(run_check out_rc out_text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${SOURCE_DIR}/cmake/CheckLayering.cmake
    RESULT_VARIABLE rc OUTPUT_VARIABLE o ERROR_VARIABLE e)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${o}${e}" PARENT_SCOPE)
endfunction()

# 1. Without the planted files every include is accepted.
run_check(rc text)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "The check refused a tree whose includes all point down:\n${text}")
endif()

# 2. Each planted include is refused, named with its file.
foreach(p IN LISTS planted)
  string(REPLACE "|" ";" parts "${p}")
  list(GET parts 0 path)
  list(GET parts 1 inc)
  plant(${path} platform/db/Connection.h ${inc})
endforeach()
# A using-directive in a header is refused too (in a source file it is fine).
file(APPEND "${tree}/core/Globals.h" "namespace Globals {}\nusing namespace Globals;\n")
file(WRITE "${tree}/core/Uses.cpp" "#include \"core/Globals.h\"\nusing namespace Globals;\n")
# The embedded database's API outside platform/db is refused; inside it is fine.
file(WRITE "${tree}/hisdb/Raw.cpp" "#include <sqlite3.h>\n")
file(WRITE "${tree}/platform/report/Cast.cpp" "auto* e = dynamic_cast<SqliteConnection*>(&conn);\n")
file(WRITE "${tree}/platform/db/Own.cpp" "#include <sqlite3.h>\nauto* e = dynamic_cast<SqliteConnection*>(&conn);\n")
run_check(rc text)
if(rc EQUAL 0)
  message(FATAL_ERROR "The check accepted planted upward includes:\n${text}")
endif()
set(missed "")
foreach(f hisdb/Raw.cpp platform/report/Cast.cpp)
  string(FIND "${text}" "Refused: ${f} uses the embedded database's own API outside platform/db" at)
  if(at EQUAL -1)
    list(APPEND missed "embedded API in ${f}")
  endif()
endforeach()
string(FIND "${text}" "Refused: core/Globals.h has \"using namespace\" in a header" at)
if(at EQUAL -1)
  list(APPEND missed "using namespace in core/Globals.h")
endif()
foreach(p IN LISTS planted)
  string(REPLACE "|" ";" parts "${p}")
  list(GET parts 0 path)
  list(GET parts 1 inc)
  string(FIND "${text}" "Refused: ${path} includes \"${inc}\"" at)
  if(at EQUAL -1)
    list(APPEND missed "${path} -> ${inc}")
  endif()
endforeach()
if(missed)
  message(FATAL_ERROR "Planted upward includes not reported: ${missed}\n${text}")
endif()
string(REGEX MATCHALL "Refused:" reported "${text}")
list(LENGTH reported n)
list(LENGTH planted expected)
math(EXPR expected "${expected} + 3")
if(NOT n EQUAL expected)
  message(FATAL_ERROR "Expected ${expected} refused includes, the check reported ${n}:\n${text}")
endif()
message("Layering check refused all ${expected} planted faults and nothing else")
