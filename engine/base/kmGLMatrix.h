#pragma once

#include "engine/base/kmMat4.h"

namespace tessera {

// The modes, with the values of GL_MODELVIEW, GL_PROJECTION and GL_TEXTURE.
const unsigned int KM_GL_MODELVIEW = 0x1700;
const unsigned int KM_GL_PROJECTION = 0x1701;
const unsigned int KM_GL_TEXTURE = 0x1702;

// Three process-wide matrix stacks (model-view, projection, texture) standing in for the fixed-function GL
// ones; main thread only. They are built on first use, each holding one identity matrix, with model-view
// current. Every operation works on the top of the current stack. Bad arguments are logged and ignored.

// Selects the current stack; an unknown mode changes nothing.
void kmGLMatrixMode(unsigned int mode);
// Pushes a copy of the current top.
void kmGLPushMatrix();
// Pops the current stack, but never its bottom matrix (the pop is refused with a log line).
void kmGLPopMatrix();
void kmGLLoadIdentity();
void kmGLLoadMatrix(const kmMat4* pIn);
// top = top x pIn.
void kmGLMultMatrix(const kmMat4* pIn);
void kmGLTranslatef(float x, float y, float z);
// angle in degrees, counter-clockwise about the axis (x, y, z); a zero axis is ignored.
void kmGLRotatef(float angle, float x, float y, float z);
void kmGLScalef(float x, float y, float z);
// Copies the top of the stack of mode into pOut; an unknown mode leaves pOut unchanged.
void kmGLGetMatrix(unsigned int mode, kmMat4* pOut);
// Frees the three stacks; the next use builds them again.
void kmGLFreeAll();

}  // namespace tessera
