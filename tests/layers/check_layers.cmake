# Layers only import downwards: a file in src/<folder> includes headers of its own
# folder or of folders below it. The folders, bottom to top:
#   0 dsp   1 platform (the interfaces), common (the vocabulary)   2 rsid trx audio   3 modems
#   4 engine (the channel core: channel, table, dispatch, display, transmit driver)   5 aids waterfall
#   6 station (runtime, commands, menus, layout, subsystems)   7 platform/memory platform/backends
#   platform/hamlib headless skimmer station_view   8 band   9 ui   10 apps
# The upward imports that are left are listed below as "<folder> -> <header>";
# the list may only shrink: a new upward include fails, and so does a listed one
# that is gone (remove it from the list).
# Run: cmake -DROOT=<source tree> -P check_layers.cmake
set(known_upward
)

function(layer_of path out)
  if(path MATCHES "^platform/(memory|backends|hamlib)/")
    set(rank 7)
  else()
    string(REGEX REPLACE "/.*" "" top "${path}")
    set(ranks dsp 0 platform 1 common 1 rsid 2 trx 2 audio 2 modems 3 engine 4 waterfall 5 aids 5 station 6
              headless 7 skimmer 7 station_view 7 band 8 ui 9 apps 10)
    list(FIND ranks "${top}" at)
    if(at EQUAL -1)
      set(rank -1)
    else()
      math(EXPR at "${at} + 1")
      list(GET ranks ${at} rank)
    endif()
  endif()
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

function(folder_of path out)
  if(path MATCHES "^(platform/(memory|backends|hamlib))/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    string(REGEX REPLACE "/.*" "" top "${path}")
    set(${out} "${top}" PARENT_SCOPE)
  endif()
endfunction()

file(GLOB_RECURSE files RELATIVE ${ROOT}/src ${ROOT}/src/*.cpp ${ROOT}/src/*.h)
set(found "")
set(offenders "")
foreach(file ${files})
  layer_of("${file}" from_rank)
  if(from_rank EQUAL -1)
    continue()
  endif()
  folder_of("${file}" from)
  file(STRINGS ${ROOT}/src/${file} includes REGEX "^#include \"[a-z_]+/")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" header "${line}")
    layer_of("${header}" to_rank)
    if(to_rank GREATER from_rank)
      set(pair "${from} -> ${header}")
      list(APPEND found "${pair}")
      list(FIND known_upward "${pair}" known)
      if(known EQUAL -1)
        list(APPEND offenders "src/${file}: ${header}")
      endif()
    endif()
  endforeach()
endforeach()
list(REMOVE_DUPLICATES found)
set(gone "")
foreach(pair ${known_upward})
  list(FIND found "${pair}" at)
  if(at EQUAL -1)
    list(APPEND gone "${pair}")
  endif()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Includes that climb to a higher layer:\n  ${text}")
endif()
if(gone)
  list(JOIN gone "\n  " text)
  message(FATAL_ERROR "Upward imports no longer made; take them off the list in check_layers.cmake:\n  ${text}")
endif()
