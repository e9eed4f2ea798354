# Plants wrong-way includes of every kind in a small tree and checks that CheckIncludeOrder.cmake names each
# of them, and none of the includes that are allowed.
# Run as: cmake -DWORK=<scratch folder> -DCHECK=<CheckIncludeOrder.cmake> -P CheckIncludeOrderPlanted.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")

function(plant path text)
  file(WRITE "${WORK}/${path}" "${text}\n")
endfunction()

# Headers the plants include.
plant(engine/base/Ok.h "#pragma once")
plant(scripting/S.h "#pragma once")
plant(audio/A.h "#pragma once")
plant(platform/host/X.h "#pragma once")
plant(platform/host/Near.h "#pragma once")
plant(share/Z.h "#pragma once")
plant(Classes/C.h "#pragma once")
plant(program/P.h "#pragma once")

# Wrong way: each file holds one fault.
set(wrong
  "engine/quoted.cpp|#include \"platform/host/X.h\""
  "engine/angled.cpp|#include <platform/host/X.h>"
  "engine/render/relative.cpp|#include \"../../platform/host/X.h\""
  "platform/host/up.cpp|#include \"../../Classes/C.h\""
  "platform/through.cpp|#include \"host/../../share/Z.h\""
  "engine/inline.inl|#include \"scripting/S.h\""
  "engine/other.cc|#include \"audio/A.h\""
  "scripting/bindings/directive.pkg|$#include \"Classes/C.h\""
  "scripting/bindings/pass.lua|local prelude = '#include \"program/P.h\"\\\\n'"
  "engine/openal.cpp|#include <AL/al.h>"
  "engine/curl.cpp|#include <curl/curl.h>"
  "engine/icu.cpp|#include <unicode/uregex.h>"
  "engine/zxing.cpp|#include <ZXing/ReadBarcode.h>"
  "engine/sdl.cpp|#include <SDL.h>"
  "engine/egl.cpp|#include <EGL/egl.h>"
  "engine/lua.cpp|#include \"lua.h\""
  "audio/lua.cpp|#include <lauxlib.h>"
  "scripting/sibling.cpp|#include \"audio/A.h\""
)
# Allowed: the same library, lower libraries, a neighbour in the file's own folder, the standard library.
set(right
  "engine/render/fine.cpp|#include \"../base/Ok.h\""
  "platform/host/fine.cpp|#include \"Near.h\""
  "platform/fine.cpp|#include <engine/base/Ok.h>"
  "Classes/fine.cpp|#include \"share/Z.h\""
  "audio/fine.cpp|#include <AL/al.h>"
  "engine/std.cpp|#include <vector>"
)
foreach(entry IN LISTS wrong right)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  list(GET parts 1 text)
  plant("${path}" "${text}")
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${WORK} -P "${CHECK}" RESULT_VARIABLE status
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(report "${out}${err}")
if(status EQUAL 0)
  message(FATAL_ERROR "the check passed a tree with wrong-way includes:\n${report}")
endif()
set(missed 0)
set(caught 0)
foreach(entry IN LISTS wrong)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  string(FIND "${report}" "${path}:" at)
  if(at EQUAL -1)
    message("missed: ${path}")
    math(EXPR missed "${missed} + 1")
  else()
    math(EXPR caught "${caught} + 1")
  endif()
endforeach()
foreach(entry IN LISTS right)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 path)
  string(FIND "${report}" "${path}:" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "an allowed include was refused (${path}):\n${report}")
  endif()
endforeach()
list(LENGTH wrong planted)
if(missed GREATER 0)
  message(FATAL_ERROR "the check caught ${caught} of ${planted} planted wrong-way includes:\n${report}")
endif()
message(STATUS "the check caught all ${planted} planted wrong-way includes")
