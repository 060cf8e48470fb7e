cmake_minimum_required(VERSION 3.20)
# Checks that no file of app/core includes a room above its own (the order of
# app/core/README.md). Run as: cmake -DCORE_DIR=<app/core> -P room_order.cmake
set(rooms base desktop drawing helpers save pages jobs)
# Includes that wait for a shared piece to move down; each names where it goes.
set(allowed
  # DeleteFolderTree, a file operation, is to move into the platform.
  "helpers/skin_check.cpp -> save")
set(found "")
list(LENGTH rooms count)
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  list(GET rooms ${index} room)
  file(GLOB files RELATIVE "${CORE_DIR}" "${CORE_DIR}/${room}/*.h" "${CORE_DIR}/${room}/*.cpp")
  foreach(file ${files})
    file(STRINGS "${CORE_DIR}/${file}" lines REGEX "^#include \"app/core/[a-z_]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^#include \"app/core/([a-z_]+)/.*" "\\1" target "${line}")
      list(FIND rooms "${target}" targetIndex)
      set(pair "${file} -> ${target}")
      if(targetIndex GREATER index AND NOT pair IN_LIST allowed)
        string(APPEND found "  ${file}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "A room includes a higher one:\n${found}")
endif()
