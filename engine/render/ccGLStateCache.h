#pragma once

#include "engine/render/ccGLFunctions.h"

namespace tessera {

// Vertex attribute indices shared by every program and draw.
enum {
    kCCVertexAttrib_Position = 0,
    kCCVertexAttrib_Color = 1,
    kCCVertexAttrib_TexCoords = 2,
    kCCVertexAttrib_MAX = 3,
};

// Bits of the mask given to ccGLEnableVertexAttribs.
enum {
    kCCVertexAttribFlag_None = 0,
    kCCVertexAttribFlag_Position = 1 << 0,
    kCCVertexAttribFlag_Color = 1 << 1,
    kCCVertexAttribFlag_TexCoords = 1 << 2,
    kCCVertexAttribFlag_PosColorTex =
        kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color | kCCVertexAttribFlag_TexCoords,
};

// Server-state flags a node hands to ccGLEnable.
typedef unsigned int ccGLServerState;
// No flag: every server state the cache tracks is left as it is.
enum { CC_GL_ALL = 0 };

// Number of texture units the cache remembers; binds on higher units go to GL uncached.
const unsigned int kCCMaxActiveTexture = 16;

// Process-wide cache of the GL state engine drawing sets: each call reaches GL (through ccGLFunctions)
// only when the request differs from the remembered value. Main thread (the GL context's) only.

// Frees the matrix stacks and forgets every cached value; issues no GL call.
void ccGLInvalidateStateCache();
void ccGLUseProgram(GLuint program);
void ccGLDeleteProgram(GLuint program);
// (GL_ONE, GL_ZERO) switches blending off; any other pair switches it on with those factors.
void ccGLBlendFunc(GLenum sfactor, GLenum dfactor);
void ccGLBindTexture2D(GLuint textureId);
// Leaves the active texture unit on `textureUnit` when it binds.
void ccGLBindTexture2DN(GLuint textureUnit, GLuint textureId);
// Forgets unit 0's texture when it is this one, then deletes the name.
void ccGLDeleteTexture(GLuint textureId);
void ccGLBindVAO(GLuint vaoId);
// Unbinds any vertex-array object, then enables exactly the attributes whose bits are set.
void ccGLEnableVertexAttribs(unsigned int flags);
void ccGLEnable(ccGLServerState flags);
void ccSetProjectionMatrixDirty();

}  // namespace tessera
