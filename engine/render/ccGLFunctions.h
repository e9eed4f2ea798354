#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace tessera {

// The GL entry points through which the state cache and the shader programs change GL state.
// Every slot starts at the real GL function; tests may swap in wrappers that count and forward.
// The vertex-array-object and mapped-buffer slots are null until the platform's GL view fills them from its
// context (the OES extensions have no link-time symbol); null means the driver does not offer them.
// Main thread only, like all GL.
struct ccGLFunctionTable {
    void (*useProgram)(GLuint program);
    void (*deleteProgram)(GLuint program);
    void (*enable)(GLenum cap);
    void (*disable)(GLenum cap);
    void (*blendFunc)(GLenum sfactor, GLenum dfactor);
    void (*activeTexture)(GLenum unit);
    void (*bindTexture)(GLenum target, GLuint texture);
    void (*deleteTextures)(GLsizei n, const GLuint* textures);
    void (*enableVertexAttribArray)(GLuint index);
    void (*disableVertexAttribArray)(GLuint index);
    void (*uniform1i)(GLint location, GLint v0);
    void (*uniform1f)(GLint location, GLfloat v0);
    void (*uniform2f)(GLint location, GLfloat v0, GLfloat v1);
    void (*uniform3f)(GLint location, GLfloat v0, GLfloat v1, GLfloat v2);
    void (*uniform4f)(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3);
    void (*uniform2fv)(GLint location, GLsizei count, const GLfloat* value);
    void (*uniform3fv)(GLint location, GLsizei count, const GLfloat* value);
    void (*uniform4fv)(GLint location, GLsizei count, const GLfloat* value);
    void (*uniformMatrix4fv)(GLint location, GLsizei count, GLboolean transpose, const GLfloat* value);
    void (*bindVertexArrayOES)(GLuint array);
    void (*genVertexArraysOES)(GLsizei n, GLuint* arrays);
    void (*deleteVertexArraysOES)(GLsizei n, const GLuint* arrays);
    void* (*mapBufferOES)(GLenum target, GLenum access);
    GLboolean (*unmapBufferOES)(GLenum target);
    // Draw calls of the texture atlas and the sprite, so tests can count them.
    void (*drawElements)(GLenum mode, GLsizei count, GLenum type, const void* indices);
    void (*drawArrays)(GLenum mode, GLint first, GLsizei count);
};

// The process-wide table.
ccGLFunctionTable& ccGLFunctions();

}  // namespace tessera
