#pragma once

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

namespace tessera {

// The GL entry points of the engine: nothing in engine/ calls GL except through this table (a CTest checks
// it). Every slot starts at the real GL function; tests may swap in wrappers that count and forward. The
// vertex-array-object and mapped-buffer slots are null until the platform's GL view fills them from its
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
    // Draw calls: reached through ccDrawElements and ccDrawArrays, which count them.
    void (*drawElements)(GLenum mode, GLsizei count, GLenum type, const void* indices);
    void (*drawArrays)(GLenum mode, GLint first, GLsizei count);
    // Buffers, framebuffers, textures, shaders, clearing, queries and the rest the engine uses.
    void (*attachShader)(GLuint program, GLuint shader);
    void (*bindAttribLocation)(GLuint program, GLuint index, const GLchar* name);
    void (*bindBuffer)(GLenum target, GLuint buffer);
    void (*bindFramebuffer)(GLenum target, GLuint framebuffer);
    void (*bindRenderbuffer)(GLenum target, GLuint renderbuffer);
    void (*bufferData)(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
    void (*bufferSubData)(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
    GLenum (*checkFramebufferStatus)(GLenum target);
    void (*clear)(GLbitfield mask);
    void (*clearColor)(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
    void (*clearDepthf)(GLfloat d);
    void (*clearStencil)(GLint s);
    void (*compileShader)(GLuint shader);
    void (*compressedTexImage2D)(GLenum target, GLint level, GLenum internalformat, GLsizei width,
                                 GLsizei height, GLint border, GLsizei imageSize, const void* data);
    GLuint (*createProgram)();
    GLuint (*createShader)(GLenum type);
    void (*deleteBuffers)(GLsizei n, const GLuint* buffers);
    void (*deleteFramebuffers)(GLsizei n, const GLuint* framebuffers);
    void (*deleteRenderbuffers)(GLsizei n, const GLuint* renderbuffers);
    void (*deleteShader)(GLuint shader);
    void (*depthFunc)(GLenum func);
    void (*framebufferRenderbuffer)(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                                    GLuint renderbuffer);
    void (*framebufferTexture2D)(GLenum target, GLenum attachment, GLenum textarget, GLuint texture,
                                 GLint level);
    void (*genBuffers)(GLsizei n, GLuint* buffers);
    void (*genFramebuffers)(GLsizei n, GLuint* framebuffers);
    void (*genRenderbuffers)(GLsizei n, GLuint* renderbuffers);
    void (*genTextures)(GLsizei n, GLuint* textures);
    void (*generateMipmap)(GLenum target);
    GLenum (*getError)();
    void (*getFloatv)(GLenum pname, GLfloat* data);
    void (*getIntegerv)(GLenum pname, GLint* data);
    void (*getProgramInfoLog)(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
    void (*getProgramiv)(GLuint program, GLenum pname, GLint* params);
    void (*getShaderInfoLog)(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog);
    void (*getShaderiv)(GLuint shader, GLenum pname, GLint* params);
    const GLubyte* (*getString)(GLenum name);
    GLint (*getUniformLocation)(GLuint program, const GLchar* name);
    GLboolean (*isEnabled)(GLenum cap);
    void (*linkProgram)(GLuint program);
    void (*pixelStorei)(GLenum pname, GLint param);
    void (*readPixels)(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                       void* pixels);
    void (*renderbufferStorage)(GLenum target, GLenum internalformat, GLsizei width, GLsizei height);
    void (*scissor)(GLint x, GLint y, GLsizei width, GLsizei height);
    void (*shaderSource)(GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length);
    void (*texImage2D)(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                       GLint border, GLenum format, GLenum type, const void* pixels);
    void (*texParameteri)(GLenum target, GLenum pname, GLint param);
    void (*vertexAttribPointer)(GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                                const void* pointer);
    void (*viewport)(GLint x, GLint y, GLsizei width, GLsizei height);
};

// The process-wide table.
ccGLFunctionTable& ccGLFunctions();

// Every draw of the engine: one call of the table's draw slot, counted in g_uNumberOfDraws.
void ccDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void ccDrawArrays(GLenum mode, GLint first, GLsizei count);

}  // namespace tessera
