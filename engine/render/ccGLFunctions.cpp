#include "engine/render/ccGLFunctions.h"

namespace tessera {

namespace {

ccGLFunctionTable realFunctions() {
    ccGLFunctionTable t{};
    t.useProgram = glUseProgram;
    t.deleteProgram = glDeleteProgram;
    t.enable = glEnable;
    t.disable = glDisable;
    t.blendFunc = glBlendFunc;
    t.activeTexture = glActiveTexture;
    t.bindTexture = glBindTexture;
    t.deleteTextures = glDeleteTextures;
    t.enableVertexAttribArray = glEnableVertexAttribArray;
    t.disableVertexAttribArray = glDisableVertexAttribArray;
    t.uniform1i = glUniform1i;
    t.uniform1f = glUniform1f;
    t.uniform2f = glUniform2f;
    t.uniform3f = glUniform3f;
    t.uniform4f = glUniform4f;
    t.uniform2fv = glUniform2fv;
    t.uniform3fv = glUniform3fv;
    t.uniform4fv = glUniform4fv;
    t.uniformMatrix4fv = glUniformMatrix4fv;
    t.bindVertexArrayOES = nullptr;
    t.genVertexArraysOES = nullptr;
    t.deleteVertexArraysOES = nullptr;
    t.mapBufferOES = nullptr;
    t.unmapBufferOES = nullptr;
    t.drawElements = glDrawElements;
    t.drawArrays = glDrawArrays;
    return t;
}

}  // namespace

ccGLFunctionTable& ccGLFunctions() {
    static ccGLFunctionTable table = realFunctions();
    return table;
}

}  // namespace tessera
