/*
 * Keeps a growable array of matrices plus a cached pointer to the last one pushed. Initialize
 * allocates the first block, push copies a matrix in and grows the block, pop only lowers the
 * count, and release frees the block. Each of these sets top again, because growth moves the
 * matrices to a new block.
 */
#include "engine/base/kmMat4Stack.h"

#include <cstring>
#include <utility>

#include "engine/base/CCLog.h"

namespace tessera {

static const int kInitialCapacity = 30;
static const int kGrowth = 50;

void kmMat4StackInitialize(kmMat4Stack* stack) {
    if (!stack)
        return;
    stack->stack.reset(new kmMat4[kInitialCapacity]);
    stack->capacity = kInitialCapacity;
    stack->itemCount = 0;
    stack->top = nullptr;
}

// Copies the pushed matrices into a block 50 larger, then points top into it, because replacing
// the unique_ptr frees the old block; with nothing pushed, top stays null.
static void grow(kmMat4Stack* stack) {
    const int capacity = stack->capacity + kGrowth;
    // Not zero-filled: only pushed matrices are read.
    std::unique_ptr<kmMat4[]> block(new kmMat4[capacity]);
    if (stack->itemCount > 0)
        std::memcpy(block.get(), stack->stack.get(), sizeof(kmMat4) * stack->itemCount);
    stack->stack = std::move(block);
    stack->capacity = capacity;
    stack->top = stack->itemCount > 0 ? &stack->stack[stack->itemCount - 1] : nullptr;
}

void kmMat4StackPush(kmMat4Stack* stack, const kmMat4* item) {
    if (!stack || !item) {
        CCLog("kmMat4StackPush: null %s", stack ? "matrix" : "stack");
        return;
    }
    // Copied first: item may point into the block that growth frees.
    const kmMat4 copy = *item;
    // A released or never initialised record has no room yet.
    if (stack->itemCount >= stack->capacity)
        grow(stack);
    stack->stack[stack->itemCount] = copy;
    stack->top = &stack->stack[stack->itemCount];
    ++stack->itemCount;
    // Growing right after the push that fills the block keeps a free slot ahead. For example, the
    // 30th push on a fresh stack raises the capacity to 80.
    if (stack->itemCount >= stack->capacity)
        grow(stack);
}

void kmMat4StackPop(kmMat4Stack* stack) {
    if (!stack || stack->itemCount <= 0) {
        CCLog("kmMat4StackPop: the stack is empty");
        return;
    }
    --stack->itemCount;
    stack->top = stack->itemCount > 0 ? &stack->stack[stack->itemCount - 1] : nullptr;
}

void kmMat4StackRelease(kmMat4Stack* stack) {
    if (!stack)
        return;
    stack->stack.reset();
    stack->capacity = 0;
    stack->itemCount = 0;
    stack->top = nullptr;
}

}  // namespace tessera
