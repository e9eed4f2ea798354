# Binding generation: a .pkg package runs through Debian's tolua++ generator with our hook file, then
# through postprocess.lua, which rewrites the output and splits it into several translation units.
find_program(TOLUAPP_EXECUTABLE NAMES tolua++5.1 REQUIRED)
find_program(LUA51_EXECUTABLE NAMES lua5.1 REQUIRED)
set(TESSERA_TOLUA_HOOKS "${PROJECT_SOURCE_DIR}/scripting/bindings/tolua_hooks.lua")
set(TESSERA_TOLUA_POSTPROCESS "${PROJECT_SOURCE_DIR}/scripting/bindings/postprocess.lua")

# tessera_tolua_package(<out var> NAME <package> PKG <main .pkg> PARTS <n> [DEPENDS <included .pkg files>])
# Sets <out var> to the generated sources: <package>_1.cpp .. <package>_<n>.cpp and <package>_open.cpp.
# $pfile paths in the package are relative to the main .pkg's folder.
function(tessera_tolua_package out_var)
  cmake_parse_arguments(ARG "" "NAME;PKG;PARTS" "DEPENDS" ${ARGN})
  get_filename_component(pkg "${ARG_PKG}" ABSOLUTE)
  get_filename_component(pkg_dir "${pkg}" DIRECTORY)
  set(dir "${CMAKE_CURRENT_BINARY_DIR}/generated/${ARG_NAME}")
  set(outputs "${dir}/${ARG_NAME}_open.cpp")
  foreach(i RANGE 1 ${ARG_PARTS})
    list(APPEND outputs "${dir}/${ARG_NAME}_${i}.cpp")
  endforeach()
  set(depends)
  foreach(dep ${ARG_DEPENDS})
    get_filename_component(dep "${dep}" ABSOLUTE)
    list(APPEND depends "${dep}")
  endforeach()
  add_custom_command(
    OUTPUT ${outputs} "${dir}/${ARG_NAME}_decls.h"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${dir}"
    COMMAND "${TOLUAPP_EXECUTABLE}" -L "${TESSERA_TOLUA_HOOKS}" -n "${ARG_NAME}" -o "${dir}/${ARG_NAME}.generated.cpp" "${pkg}"
    COMMAND "${LUA51_EXECUTABLE}" "${TESSERA_TOLUA_POSTPROCESS}" "${dir}/${ARG_NAME}.generated.cpp" "${dir}" "${ARG_NAME}" ${ARG_PARTS}
    WORKING_DIRECTORY "${pkg_dir}"
    DEPENDS "${pkg}" ${depends} "${TESSERA_TOLUA_HOOKS}" "${TESSERA_TOLUA_POSTPROCESS}"
    COMMENT "Generating the ${ARG_NAME} Lua bindings"
    VERBATIM)
  set(${out_var} ${outputs} PARENT_SCOPE)
endfunction()
