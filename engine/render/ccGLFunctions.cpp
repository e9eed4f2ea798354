/*
 * Builds the process-wide GL function table on first use, pointing every slot at the linked GL ES
 * 2 function of the same name. Draws go through two wrappers that forward to the table's draw
 * slots and then count the call. Tests that replace slots do so through the reference
 * ccGLFunctions returns, so the replacements stay in effect for the whole process.
 */
#include "engine/render/ccGLFunctions.h"

#include "engine/CCDirector.h"

namespace tessera {

namespace {

ccGLFunctionTable realFunctions() {
    // Value-initialising with {} nulls every pointer, so any slot left out of this list stays null
    // rather than holding garbage.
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
    // Set to null here; the platform's GL view assigns these slots later through the reference
    // ccGLFunctions returns.
    t.bindVertexArrayOES = nullptr;
    t.genVertexArraysOES = nullptr;
    t.deleteVertexArraysOES = nullptr;
    t.mapBufferOES = nullptr;
    t.unmapBufferOES = nullptr;
    t.drawElements = glDrawElements;
    t.drawArrays = glDrawArrays;
    t.attachShader = glAttachShader;
    t.bindAttribLocation = glBindAttribLocation;
    t.bindBuffer = glBindBuffer;
    t.bindFramebuffer = glBindFramebuffer;
    t.bindRenderbuffer = glBindRenderbuffer;
    t.bufferData = glBufferData;
    t.bufferSubData = glBufferSubData;
    t.checkFramebufferStatus = glCheckFramebufferStatus;
    t.clear = glClear;
    t.clearColor = glClearColor;
    t.clearDepthf = glClearDepthf;
    t.clearStencil = glClearStencil;
    t.compileShader = glCompileShader;
    t.compressedTexImage2D = glCompressedTexImage2D;
    t.createProgram = glCreateProgram;
    t.createShader = glCreateShader;
    t.deleteBuffers = glDeleteBuffers;
    t.deleteFramebuffers = glDeleteFramebuffers;
    t.deleteRenderbuffers = glDeleteRenderbuffers;
    t.deleteShader = glDeleteShader;
    t.depthFunc = glDepthFunc;
    t.framebufferRenderbuffer = glFramebufferRenderbuffer;
    t.framebufferTexture2D = glFramebufferTexture2D;
    t.genBuffers = glGenBuffers;
    t.genFramebuffers = glGenFramebuffers;
    t.genRenderbuffers = glGenRenderbuffers;
    t.genTextures = glGenTextures;
    t.generateMipmap = glGenerateMipmap;
    t.getError = glGetError;
    t.getFloatv = glGetFloatv;
    t.getIntegerv = glGetIntegerv;
    t.getProgramInfoLog = glGetProgramInfoLog;
    t.getProgramiv = glGetProgramiv;
    t.getShaderInfoLog = glGetShaderInfoLog;
    t.getShaderiv = glGetShaderiv;
    t.getString = glGetString;
    t.getUniformLocation = glGetUniformLocation;
    t.isEnabled = glIsEnabled;
    t.linkProgram = glLinkProgram;
    t.pixelStorei = glPixelStorei;
    t.readPixels = glReadPixels;
    t.renderbufferStorage = glRenderbufferStorage;
    t.scissor = glScissor;
    t.shaderSource = glShaderSource;
    t.texImage2D = glTexImage2D;
    t.texParameteri = glTexParameteri;
    t.vertexAttribPointer = glVertexAttribPointer;
    t.viewport = glViewport;
    return t;
}

}  // namespace

// A function-local static, initialised once on the first call (thread-safe since C++11). Every
// caller gets the same object, so a slot swapped by a test stays swapped.
ccGLFunctionTable& ccGLFunctions() {
    static ccGLFunctionTable table = realFunctions();
    return table;
}

// Forwards through the table so that a swapped-in wrapper sees the draw, then counts it. The count
// rises even when GL reports an error, because the draw call returns nothing to check.
void ccDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    ccGLFunctions().drawElements(mode, count, type, indices);
    ++g_uNumberOfDraws;
}

void ccDrawArrays(GLenum mode, GLint first, GLsizei count) {
    ccGLFunctions().drawArrays(mode, first, count);
    ++g_uNumberOfDraws;
}

}  // namespace tessera
