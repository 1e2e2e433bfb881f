# The layers of the program and what each one may use. One table for the
# build (each layer is a library linking only the layers it may use) and for
# the layering check (an include of a layer not allowed here is refused).
#
#   platform/db <- hisdb
#   platform/db <- platform/ui <- platform/report, platform/user, platform/codesearch
#     <- core <- registration <- posting
#   registration <- general_results <- client_exams <- abroad_exams
#   general_results <- older_exam
#
# A layer may include its own headers and those of every layer below it
# (the direct ones listed here and theirs in turn). app/, bench/ and tests/
# sit on top and may use any layer.

set(VELMORA_LAYERS
  platform/db
  hisdb
  platform/ui
  platform/report
  platform/user
  platform/codesearch
  core
  registration
  posting
  general_results
  client_exams
  abroad_exams
  older_exam)

set(VELMORA_LAYER_DEPS_platform/db "")
set(VELMORA_LAYER_DEPS_hisdb platform/db)
set(VELMORA_LAYER_DEPS_platform/ui platform/db)
set(VELMORA_LAYER_DEPS_platform/report platform/ui)
set(VELMORA_LAYER_DEPS_platform/user platform/ui)
set(VELMORA_LAYER_DEPS_platform/codesearch platform/ui)
set(VELMORA_LAYER_DEPS_core platform/report platform/user platform/codesearch)
set(VELMORA_LAYER_DEPS_registration core)
set(VELMORA_LAYER_DEPS_posting registration)
set(VELMORA_LAYER_DEPS_general_results registration)
set(VELMORA_LAYER_DEPS_client_exams general_results)
set(VELMORA_LAYER_DEPS_abroad_exams client_exams)
set(VELMORA_LAYER_DEPS_older_exam general_results)

# The library of a layer: velmora_ and the folder's last name (platform/db: velmora_db).
function(velmora_layer_library layer out)
  get_filename_component(last ${layer} NAME)
  set(${out} velmora_${last} PARENT_SCOPE)
endfunction()

# Every layer `layer` may include, itself first (the transitive closure of the table).
function(velmora_layer_allowed layer out)
  set(result ${layer})
  set(queue ${VELMORA_LAYER_DEPS_${layer}})
  while(queue)
    list(POP_FRONT queue next)
    if(NOT next IN_LIST result)
      list(APPEND result ${next})
      list(APPEND queue ${VELMORA_LAYER_DEPS_${next}})
    endif()
  endwhile()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The layer a path relative to the source root belongs to ("" when none):
# the longest layer folder the path starts with.
function(velmora_layer_of path out)
  set(found "")
  foreach(layer IN LISTS VELMORA_LAYERS)
    string(LENGTH "${layer}/" n)
    string(SUBSTRING "${path}" 0 ${n} head)
    if(head STREQUAL "${layer}/")
      string(LENGTH "${found}" have)
      string(LENGTH "${layer}" len)
      if(len GREATER have)
        set(found ${layer})
      endif()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
