/*
 * Installs wrappers into the engine's global GL function table that write each call as text into
 * the active recorder's `calls` and then forward it to the table saved when the recorder was
 * built. `s_active` is how the free wrapper functions reach that one recorder. The constructor
 * saves the table and installs the wrappers; the destructor puts the saved table back and clears
 * `s_active`. The wrappers read `s_active`, so they sit in the table only while a recorder exists.
 */
#include "tests/support/GLCallRecorder.h"

#include <cstdio>
#include <stdexcept>

namespace tessera::test {

namespace {

// Set by the constructor and cleared by the destructor; a non-null value makes a second
// constructor throw.
GLCallRecorder* s_active = nullptr;

template <typename... Args>
void record(const char* name, const char* format, Args... args) {
    // The text is written in three pieces (name and "(", the formatted arguments, ")"), each
    // starting at `n`, the count written so far; for example glBlendFunc with 770 and 771 gives
    // "glBlendFunc(770, 771)".
    char buf[160];
    int n = std::snprintf(buf, sizeof buf, "%s(", name);
    n += std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), format, args...);
    std::snprintf(buf + n, sizeof buf - static_cast<size_t>(n), ")");
    s_active->calls.emplace_back(buf);
}

// The functions that were in the table before the recorder replaced them.
const ccGLFunctionTable& real() { return s_active->forwarded(); }

void useProgram(GLuint p) {
    record("glUseProgram", "%u", p);
    real().useProgram(p);
}
void deleteProgram(GLuint p) {
    record("glDeleteProgram", "%u", p);
    real().deleteProgram(p);
}
void enable(GLenum c) {
    record("glEnable", "0x%04X", c);
    real().enable(c);
}
void disable(GLenum c) {
    record("glDisable", "0x%04X", c);
    real().disable(c);
}
void blendFunc(GLenum s, GLenum d) {
    record("glBlendFunc", "%u, %u", s, d);
    real().blendFunc(s, d);
}
void activeTexture(GLenum u) {
    record("glActiveTexture", "0x%04X", u);
    real().activeTexture(u);
}
void bindTexture(GLenum t, GLuint id) {
    record("glBindTexture", "0x%04X, %u", t, id);
    real().bindTexture(t, id);
}
void deleteTextures(GLsizei n, const GLuint* ids) {
    // Only the count and the first id are recorded, so deleting {5, 6} records
    // "glDeleteTextures(2, 5)"; with `n` at 0 the ids are not read and 0 is written.
    record("glDeleteTextures", "%d, %u", n, n > 0 ? ids[0] : 0u);
    real().deleteTextures(n, ids);
}
void enableAttrib(GLuint i) {
    record("glEnableVertexAttribArray", "%u", i);
    real().enableVertexAttribArray(i);
}
void disableAttrib(GLuint i) {
    record("glDisableVertexAttribArray", "%u", i);
    real().disableVertexAttribArray(i);
}
void uniform1i(GLint l, GLint a) {
    record("glUniform1i", "%d, %d", l, a);
    real().uniform1i(l, a);
}
void uniform1f(GLint l, GLfloat a) {
    // The float is promoted to double as a variadic argument, which is what %g takes; 0.5 is
    // recorded as "0.5".
    record("glUniform1f", "%d, %g", l, a);
    real().uniform1f(l, a);
}
void uniform2f(GLint l, GLfloat a, GLfloat b) {
    record("glUniform2f", "%d, %g, %g", l, a, b);
    real().uniform2f(l, a, b);
}
void uniform3f(GLint l, GLfloat a, GLfloat b, GLfloat c) {
    record("glUniform3f", "%d, %g, %g, %g", l, a, b, c);
    real().uniform3f(l, a, b, c);
}
void uniform4f(GLint l, GLfloat a, GLfloat b, GLfloat c, GLfloat d) {
    record("glUniform4f", "%d, %g, %g, %g, %g", l, a, b, c, d);
    real().uniform4f(l, a, b, c, d);
}
void uniform2fv(GLint l, GLsizei n, const GLfloat* v) {
    // Array uniforms record only the location and count, not the values.
    record("glUniform2fv", "%d, %d", l, n);
    real().uniform2fv(l, n, v);
}
void uniform3fv(GLint l, GLsizei n, const GLfloat* v) {
    record("glUniform3fv", "%d, %d", l, n);
    real().uniform3fv(l, n, v);
}
void uniform4fv(GLint l, GLsizei n, const GLfloat* v) {
    record("glUniform4fv", "%d, %d", l, n);
    real().uniform4fv(l, n, v);
}
void uniformMatrix4fv(GLint l, GLsizei n, GLboolean t, const GLfloat* v) {
    record("glUniformMatrix4fv", "%d, %d", l, n);
    real().uniformMatrix4fv(l, n, t, v);
}
void bindVAO(GLuint a) {
    record("glBindVertexArrayOES", "%u", a);
    // The vertex-array wrappers record the call even when the saved slot is empty and then do
    // nothing, so `genVAOs` leaves `a` unwritten in that case.
    if (real().bindVertexArrayOES)
        real().bindVertexArrayOES(a);
}
void genVAOs(GLsizei n, GLuint* a) {
    record("glGenVertexArraysOES", "%d", n);
    if (real().genVertexArraysOES)
        real().genVertexArraysOES(n, a);
}
void deleteVAOs(GLsizei n, const GLuint* a) {
    record("glDeleteVertexArraysOES", "%d", n);
    if (real().deleteVertexArraysOES)
        real().deleteVertexArraysOES(n, a);
}

void* mapBuffer(GLenum target, GLenum access) {
    record("glMapBufferOES", "0x%04X, 0x%04X", target, access);
    // These wrappers are installed only when the saved table has a map function, so the fallbacks
    // apply only if `unmapBufferOES` is empty while `mapBufferOES` is not.
    return real().mapBufferOES ? real().mapBufferOES(target, access) : nullptr;
}
GLboolean unmapBuffer(GLenum target) {
    record("glUnmapBufferOES", "0x%04X", target);
    return real().unmapBufferOES ? real().unmapBufferOES(target) : GL_FALSE;
}
void drawElements(GLenum mode, GLsizei n, GLenum type, const void* indices) {
    // The index pointer is printed as a number, because under GL it is a byte offset when an
    // element buffer is bound.
    record("glDrawElements", "%u, %d, %u, %zu", mode, n, type, reinterpret_cast<size_t>(indices));
    real().drawElements(mode, n, type, indices);
}
void drawArrays(GLenum mode, GLint first, GLsizei n) {
    record("glDrawArrays", "%u, %d, %d", mode, first, n);
    real().drawArrays(mode, first, n);
}

}  // namespace

// `m_saved` copies the table before any slot changes, so forwarding reaches the earlier functions.
// A second recorder throws before it changes anything, and because its destructor then never runs,
// the first recorder stays the active one.
GLCallRecorder::GLCallRecorder() : m_saved(ccGLFunctions()) {
    if (s_active)
        throw std::logic_error("only one GLCallRecorder at a time");
    s_active = this;
    ccGLFunctionTable& t = ccGLFunctions();
    t.useProgram = useProgram;
    t.deleteProgram = deleteProgram;
    t.enable = enable;
    t.disable = disable;
    t.blendFunc = blendFunc;
    t.activeTexture = activeTexture;
    t.bindTexture = bindTexture;
    t.deleteTextures = deleteTextures;
    t.enableVertexAttribArray = enableAttrib;
    t.disableVertexAttribArray = disableAttrib;
    t.uniform1i = uniform1i;
    t.uniform1f = uniform1f;
    t.uniform2f = uniform2f;
    t.uniform3f = uniform3f;
    t.uniform4f = uniform4f;
    t.uniform2fv = uniform2fv;
    t.uniform3fv = uniform3fv;
    t.uniform4fv = uniform4fv;
    t.uniformMatrix4fv = uniformMatrix4fv;
    // The vertex-array slots are wrapped even when empty, so tests see what the cache asked for.
    t.bindVertexArrayOES = bindVAO;
    t.genVertexArraysOES = genVAOs;
    t.deleteVertexArraysOES = deleteVAOs;
    // Only a driver with mapped buffers gets the wrappers: an empty slot means "no mapping" to the engine.
    if (m_saved.mapBufferOES) {
        t.mapBufferOES = mapBuffer;
        t.unmapBufferOES = unmapBuffer;
    }
    t.drawElements = drawElements;
    t.drawArrays = drawArrays;
}

// Assigning the whole saved table back also undoes the slots that were left unwrapped.
GLCallRecorder::~GLCallRecorder() {
    ccGLFunctions() = m_saved;
    s_active = nullptr;
}

// Compares the first `prefix.size()` characters, so "glUniform" counts both "glUniform1i(...)" and
// "glUniform4fv(...)". A call shorter than the prefix does not match, and an empty prefix counts
// every call.
int GLCallRecorder::count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0)
            ++n;
    return n;
}

}  // namespace tessera::test
