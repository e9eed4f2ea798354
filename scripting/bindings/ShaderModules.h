#pragma once

// The program's own shader-program, shader-cache and archive modules (CCGLProgram.pkg, CCShaderCache.pkg,
// ZipUtils.pkg) and what their bindings call beyond the engine.
#include "scripting/LuaHeaders.h"

// The openers start-up runs, fifth to seventh among the program's own packages; each registers its module
// on the given state and returns 1.
TOLUA_API int luaopen_CCGLProgram(lua_State* L);
TOLUA_API int luaopen_CCShaderCache(lua_State* L);
TOLUA_API int luaopen_ZipUtils(lua_State* L);

namespace tessera {

class CCGLProgram;

// Puts the three openers into their start-up slots (scripting/LuaModules.h).
void installShaderAndArchiveModules();

// The vector and matrix setters of scripts: the script gives one number and a count of elements, the GL
// reads 2, 3, 4 or 16 floats per element; the number fills every one of them (a count of 0 sends nothing).
// A count beyond kMostScriptSize is a Lua error. value is left as given.
void glProgramSetUniform2fvFromScript(CCGLProgram* program, lua_State* L, int location, float& value,
                                      unsigned int count);
void glProgramSetUniform3fvFromScript(CCGLProgram* program, lua_State* L, int location, float& value,
                                      unsigned int count);
void glProgramSetUniform4fvFromScript(CCGLProgram* program, lua_State* L, int location, float& value,
                                      unsigned int count);
void glProgramSetUniformMatrix4fvFromScript(CCGLProgram* program, lua_State* L, int location, float& value,
                                            unsigned int count);

// The location GL gives the uniform of that name in the program's GL program; -1 when it is no active
// uniform. Both arguments are checked non-null by the binding.
int CCGetUniformLocation(CCGLProgram* program, const char* name);

}  // namespace tessera
