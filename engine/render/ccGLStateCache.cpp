/*
 * Keeps one process-wide StateCache of the current program, blend factors, per-unit 2D textures,
 * vertex-array object and three attribute switches. Each request goes to ccGLFunctions only when
 * it differs from the remembered value, except texture binds on units past the cache.
 * ccGLDeleteProgram forgets the current program before deleting it, so a later program given the
 * same name is made current again. ccGLInvalidateStateCache puts every field back to its start
 * value, after which the next program, blend or texture request reaches GL; call it whenever GL
 * state may have changed behind the cache.
 */
#include "engine/render/ccGLStateCache.h"

#include "engine/base/kmGLMatrix.h"

namespace tessera {

namespace {

// -1 never equals a real request, so the first request after load or invalidation reaches GL.
const GLuint kUnset = static_cast<GLuint>(-1);
const GLenum kUnsetEnum = static_cast<GLenum>(-1);

struct StateCache {
    GLuint currentProgram = kUnset;
    GLenum blendSrc = kUnsetEnum;
    GLenum blendDst = kUnsetEnum;
    GLuint boundTextures[kCCMaxActiveTexture] = {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset,
                                                 kUnset, kUnset, kUnset, kUnset, kUnset, kUnset,
                                                 kUnset, kUnset, kUnset, kUnset};
    // These start at 0 and off rather than unset, so binding VAO 0 or disabling an attribute
    // before anything else issues no GL call.
    GLuint vao = 0;
    bool attribPosition = false;
    bool attribColor = false;
    bool attribTexCoords = false;
};

StateCache s_state;

void setAttrib(bool& cached, bool wanted, GLuint index) {
    if (cached == wanted)
        return;
    if (wanted)
        ccGLFunctions().enableVertexAttribArray(index);
    else
        ccGLFunctions().disableVertexAttribArray(index);
    cached = wanted;
}

void bindVAO(GLuint vaoId) {
    // Without the extension the platform left the slot empty; there is then nothing to bind.
    if (ccGLFunctions().bindVertexArrayOES)
        ccGLFunctions().bindVertexArrayOES(vaoId);
}

}  // namespace

void ccGLInvalidateStateCache() {
    kmGLFreeAll();
    s_state = StateCache();
}

void ccGLUseProgram(GLuint program) {
    if (program == s_state.currentProgram)
        return;
    s_state.currentProgram = program;
    ccGLFunctions().useProgram(program);
}

void ccGLDeleteProgram(GLuint program) {
    if (program == s_state.currentProgram)
        s_state.currentProgram = kUnset;
    ccGLFunctions().deleteProgram(program);
}

// Example: after (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA), a call with (GL_ONE, GL_ZERO) disables
// GL_BLEND without calling blendFunc; repeating that pair then returns at once.
void ccGLBlendFunc(GLenum sfactor, GLenum dfactor) {
    if (sfactor == s_state.blendSrc && dfactor == s_state.blendDst)
        return;
    s_state.blendSrc = sfactor;
    s_state.blendDst = dfactor;
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        ccGLFunctions().disable(GL_BLEND);
    } else {
        ccGLFunctions().enable(GL_BLEND);
        ccGLFunctions().blendFunc(sfactor, dfactor);
    }
}

void ccGLBindTexture2D(GLuint textureId) { ccGLBindTexture2DN(0, textureId); }

void ccGLBindTexture2DN(GLuint textureUnit, GLuint textureId) {
    if (textureUnit < kCCMaxActiveTexture) {
        // On a match this returns before activeTexture, so the active unit stays where the last
        // real bind left it.
        if (s_state.boundTextures[textureUnit] == textureId)
            return;
        s_state.boundTextures[textureUnit] = textureId;
    }
    // Units beyond the cache's reach are bound uncached rather than refused.
    ccGLFunctions().activeTexture(GL_TEXTURE0 + textureUnit);
    ccGLFunctions().bindTexture(GL_TEXTURE_2D, textureId);
}

void ccGLDeleteTexture(GLuint textureId) {
    if (s_state.boundTextures[0] == textureId)
        s_state.boundTextures[0] = kUnset;
    ccGLFunctions().deleteTextures(1, &textureId);
}

void ccGLBindVAO(GLuint vaoId) {
    if (s_state.vao == vaoId)
        return;
    s_state.vao = vaoId;
    bindVAO(vaoId);
}

void ccGLEnableVertexAttribs(unsigned int flags) {
    // Attribute enables belong to the bound vertex-array object, and the three cached switches
    // describe the default one, so it must be bound before they are compared. Example: flags 5
    // (Position | TexCoords) enables 0 and 2 and disables 1.
    if (s_state.vao != 0) {
        s_state.vao = 0;
        bindVAO(0);
    }
    setAttrib(s_state.attribPosition, (flags & kCCVertexAttribFlag_Position) != 0, kCCVertexAttrib_Position);
    setAttrib(s_state.attribColor, (flags & kCCVertexAttribFlag_Color) != 0, kCCVertexAttrib_Color);
    setAttrib(s_state.attribTexCoords, (flags & kCCVertexAttribFlag_TexCoords) != 0,
              kCCVertexAttrib_TexCoords);
}

void ccGLEnable(ccGLServerState flags) {}

void ccSetProjectionMatrixDirty() {}

}  // namespace tessera
