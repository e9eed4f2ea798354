#pragma once

#include <memory>

#include "engine/base/kmMat4.h"

namespace tessera {

// A growable stack of matrices. The record owns `stack`: kmMat4StackRelease frees it early, and the record
// frees it when it goes.
struct kmMat4Stack {
    int capacity;   // matrices allocated
    int itemCount;  // matrices pushed
    kmMat4* top;    // the matrix at itemCount - 1, or null when empty
    std::unique_ptr<kmMat4[]> stack;
};

// Room for 30 matrices, none pushed.
void kmMat4StackInitialize(kmMat4Stack* stack);
// Copies *item on top (item may point into the stack); grows by 50 matrices when the stack becomes full.
void kmMat4StackPush(kmMat4Stack* stack, const kmMat4* item);
// Removes the top; an empty stack is left as it is, with a log line.
void kmMat4StackPop(kmMat4Stack* stack);
void kmMat4StackRelease(kmMat4Stack* stack);

}  // namespace tessera
