/*
 * Turns a script's single number and element count into the float buffer that the GL program's
 * vector and matrix uniform setters read. Each setter passes the count to filledElements, which
 * raises a Lua error past kMostScriptSize. Otherwise it builds a vector of count times 2, 3, 4 or
 * 16 copies of the value, and the setter hands that data and the count to the engine.
 * CCGetUniformLocation asks GL for a uniform's location and gives -1 when there is no program or
 * no name.
 */
#include "scripting/bindings/ShaderModules.h"

#include <vector>

#include "engine/render/CCGLProgram.h"
#include "scripting/bindings/ScriptGuards.h"

namespace tessera {

namespace {

// The engine reads floatsPerElement * count floats from the pointer it is given; the buffer holds them all.
std::vector<GLfloat> filledElements(lua_State* L, const char* function, float value, unsigned int count,
                                    unsigned int floatsPerElement) {
    // luaL_error does not return, so no buffer is built for an oversized count; at the limit of
    // 1<<20 elements of 16 floats the product is 16777216 floats and cannot overflow size_t.
    if (!isScriptSize(count))
        luaL_error(L, "count beyond the most a script may ask for in function '%s'", function);
    return std::vector<GLfloat>(static_cast<size_t>(count) * floatsPerElement, value);
}

}  // namespace

void glProgramSetUniform2fvFromScript(CCGLProgram* program, lua_State* L, int location, float& value,
                                      unsigned int count) {
    std::vector<GLfloat> floats = filledElements(L, "setUniformLocationWith2fv", value, count, 2);
    program->setUniformLocationWith2fv(location, floats.data(), count);
}

void glProgramSetUniform3fvFromScript(CCGLProgram* program, lua_State* L, int location, float& value,
                                      unsigned int count) {
    std::vector<GLfloat> floats = filledElements(L, "setUniformLocationWith3fv", value, count, 3);
    program->setUniformLocationWith3fv(location, floats.data(), count);
}

void glProgramSetUniform4fvFromScript(CCGLProgram* program, lua_State* L, int location, float& value,
                                      unsigned int count) {
    std::vector<GLfloat> floats = filledElements(L, "setUniformLocationWith4fv", value, count, 4);
    program->setUniformLocationWith4fv(location, floats.data(), count);
}

void glProgramSetUniformMatrix4fvFromScript(CCGLProgram* program, lua_State* L, int location, float& value,
                                            unsigned int count) {
    std::vector<GLfloat> floats = filledElements(L, "setUniformLocationWithMatrix4fv", value, count, 16);
    program->setUniformLocationWithMatrix4fv(location, floats.data(), count);
}

int CCGetUniformLocation(CCGLProgram* program, const char* name) {
    // -1 is also what GL returns for a name that is no active uniform, so callers need to handle
    // only one answer.
    return program && name ? glGetUniformLocation(program->getProgram(), name) : -1;
}

}  // namespace tessera
