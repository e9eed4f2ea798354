/*
 * Keeps three file-level matrix stacks and a pointer to the current one. Every call that works on
 * a stack, except kmGLPopMatrix, first runs lazyInitialize, which gives each stack one identity
 * matrix and selects model-view. Transform calls build a temporary matrix and multiply it onto the
 * current top from the right, so with column vectors the last call applies to points first.
 * kmGLFreeAll clears the flag, so the next call rebuilds everything.
 */
#include "engine/base/kmGLMatrix.h"

#include "engine/base/CCLog.h"
#include "engine/base/kmMat4Stack.h"

namespace tessera {

namespace {

// All zero until lazyInitialize fills them; current_stack stays null until then.
kmMat4Stack modelview_matrix_stack = {0, 0, nullptr, nullptr};
kmMat4Stack projection_matrix_stack = {0, 0, nullptr, nullptr};
kmMat4Stack texture_matrix_stack = {0, 0, nullptr, nullptr};
kmMat4Stack* current_stack = nullptr;
bool initialized = false;

void lazyInitialize() {
    if (initialized)
        return;
    kmMat4 identity;
    kmMat4Identity(&identity);
    kmMat4StackInitialize(&modelview_matrix_stack);
    kmMat4StackInitialize(&projection_matrix_stack);
    kmMat4StackInitialize(&texture_matrix_stack);
    current_stack = &modelview_matrix_stack;
    initialized = true;
    kmMat4StackPush(&modelview_matrix_stack, &identity);
    kmMat4StackPush(&projection_matrix_stack, &identity);
    kmMat4StackPush(&texture_matrix_stack, &identity);
}

// Any value other than the three GL modes gives null, which the callers log and ignore.
kmMat4Stack* stackForMode(unsigned int mode) {
    switch (mode) {
    case KM_GL_MODELVIEW:
        return &modelview_matrix_stack;
    case KM_GL_PROJECTION:
        return &projection_matrix_stack;
    case KM_GL_TEXTURE:
        return &texture_matrix_stack;
    default:
        return nullptr;
    }
}

// kmMat4Multiply accepts an output equal to an operand, so the top is updated in place as top x m.
void multiplyTop(const kmMat4* m) {
    lazyInitialize();
    kmMat4Multiply(current_stack->top, current_stack->top, m);
}

}  // namespace

void kmGLMatrixMode(unsigned int mode) {
    lazyInitialize();
    kmMat4Stack* stack = stackForMode(mode);
    if (!stack) {
        CCLog("kmGLMatrixMode: unknown mode 0x%04X ignored", mode);
        return;
    }
    current_stack = stack;
}

void kmGLPushMatrix() {
    lazyInitialize();
    kmMat4StackPush(current_stack, current_stack->top);
}

void kmGLPopMatrix() {
    // Popping the bottom matrix would leave no top for the next operation to work on.
    if (!initialized || current_stack->itemCount <= 1) {
        CCLog("kmGLPopMatrix: the bottom matrix of a stack is never popped");
        return;
    }
    kmMat4StackPop(current_stack);
}

void kmGLLoadIdentity() {
    lazyInitialize();
    kmMat4Identity(current_stack->top);
}

void kmGLLoadMatrix(const kmMat4* pIn) {
    if (!pIn) {
        CCLog("kmGLLoadMatrix: null matrix ignored");
        return;
    }
    lazyInitialize();
    kmMat4Assign(current_stack->top, pIn);
}

void kmGLMultMatrix(const kmMat4* pIn) {
    if (!pIn) {
        CCLog("kmGLMultMatrix: null matrix ignored");
        return;
    }
    multiplyTop(pIn);
}

void kmGLTranslatef(float x, float y, float z) {
    kmMat4 translation;
    multiplyTop(kmMat4Translation(&translation, x, y, z));
}

void kmGLRotatef(float angle, float x, float y, float z) {
    // A zero axis would fill the top with NaNs that then spread to every node drawn under it.
    if (x == 0.0f && y == 0.0f && z == 0.0f) {
        CCLog("kmGLRotatef: zero rotation axis ignored");
        return;
    }
    const kmVec3 axis = {x, y, z};
    kmMat4 rotation;
    // The angle is converted to radians here; the axis is normalised by kmMat4RotationAxisAngle.
    multiplyTop(kmMat4RotationAxisAngle(&rotation, &axis, kmDegreesToRadians(angle)));
}

void kmGLScalef(float x, float y, float z) {
    kmMat4 scaling;
    multiplyTop(kmMat4Scaling(&scaling, x, y, z));
}

void kmGLGetMatrix(unsigned int mode, kmMat4* pOut) {
    if (!pOut) {
        CCLog("kmGLGetMatrix: null matrix ignored");
        return;
    }
    lazyInitialize();
    // Reads the stack of the given mode, not the current one, and leaves the current selection
    // unchanged.
    kmMat4Stack* stack = stackForMode(mode);
    if (!stack) {
        CCLog("kmGLGetMatrix: unknown mode 0x%04X ignored", mode);
        return;
    }
    kmMat4Assign(pOut, stack->top);
}

// Runs whether or not the stacks were built.
void kmGLFreeAll() {
    kmMat4StackRelease(&modelview_matrix_stack);
    kmMat4StackRelease(&projection_matrix_stack);
    kmMat4StackRelease(&texture_matrix_stack);
    current_stack = nullptr;
    initialized = false;
}

}  // namespace tessera
