# The library order, kept by the build (DESIGN.md, "Layout"): every build checks the includes of the
# libraries' sources (CheckIncludeOrder.cmake), and links each library whole into a program of its own with
# nothing but the libraries it declares, which must all lie below it. A library that uses a symbol of one above
# it, or of one it does not declare, fails that link.
set(tessera_library_ranks
  tessera_engine 1 tessera_lua 2 tessera_audio 2 tessera_platform 3 tessera_bindings 4 tessera_share 4
  tessera_classes 5)

set(include_stamp "${CMAKE_BINARY_DIR}/include_order.stamp")
add_custom_command(OUTPUT "${include_stamp}"
                   COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DSTAMP=${include_stamp}
                           -DDEPFILE=${CMAKE_BINARY_DIR}/include_order.d
                           -P "${PROJECT_SOURCE_DIR}/cmake/CheckIncludeOrder.cmake"
                   DEPFILE "${CMAKE_BINARY_DIR}/include_order.d"
                   DEPENDS "${PROJECT_SOURCE_DIR}/cmake/CheckIncludeOrder.cmake"
                   COMMENT "Checking the libraries' includes against the library order")
add_custom_target(include_order_check ALL DEPENDS "${include_stamp}")

function(tessera_rank_of library out)
  list(FIND tessera_library_ranks ${library} at)
  if(at EQUAL -1)
    set(${out} "" PARENT_SCOPE)
  else()
    math(EXPR at "${at} + 1")
    list(GET tessera_library_ranks ${at} rank)
    set(${out} ${rank} PARENT_SCOPE)
  endif()
endfunction()

file(WRITE "${CMAKE_BINARY_DIR}/link_check_main.cpp" "int main() { return 0; }\n")
set(index 0)
list(LENGTH tessera_library_ranks length)
while(index LESS length)
  list(GET tessera_library_ranks ${index} library)
  math(EXPR index "${index} + 2")
  tessera_rank_of(${library} rank)
  get_target_property(declared ${library} LINK_LIBRARIES)
  get_target_property(interface ${library} INTERFACE_LINK_LIBRARIES)
  foreach(dependency IN LISTS declared interface)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dependency "${dependency}")
    tessera_rank_of("${dependency}" below)
    if(NOT below STREQUAL "" AND NOT below LESS rank)
      message(FATAL_ERROR "${library} links ${dependency}, which is not below it in the library order")
    endif()
  endforeach()
  add_executable(link_check_${library} "${CMAKE_BINARY_DIR}/link_check_main.cpp")
  target_link_libraries(link_check_${library} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
endwhile()
