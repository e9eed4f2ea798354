#pragma once

// What the bindings of the program's own shader-program module (CCGLProgram.pkg) call beyond the engine; its
// opener and those of the shader-cache and archive modules are in scripting/bindings/MainPackage.h.
#include "scripting/LuaHeaders.h"

namespace tessera {

class CCGLProgram;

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
