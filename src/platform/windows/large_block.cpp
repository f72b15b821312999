#include "platform/large_block.h"

#include <windows.h>

// Committed pages of the system's usual size: the block comes zeroed and its pages are faulted
// in as they are first written.
void* ObtainLargeBlock(std::size_t bytes) {
    return VirtualAlloc(nullptr, bytes == 0 ? 1 : bytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void ReleaseLargeBlock(void* block, std::size_t) {
    if (block) VirtualFree(block, 0, MEM_RELEASE);
}
