#include "engine/core/Ref.h"

#include <mutex>
#include <new>

namespace Engine::TokenBlocks {
namespace {
// Freed blocks of the one size tokens take, linked through themselves. Other sizes (there are
// none today) go to the heap.
struct Block {
    Block* next;
};
struct Free {
    std::mutex lock;
    size_t size = 0;
    Block* head = nullptr;
};
Free& F() {
    static Free* f = new Free;  // outlives every token, even those of statics freed at exit
    return *f;
}
}  // namespace

void* Take(size_t bytes) {
    auto& f = F();
    {
        std::lock_guard<std::mutex> hold(f.lock);
        if (f.size == 0 && bytes >= sizeof(Block)) f.size = bytes;
        if (bytes == f.size && f.head) {
            Block* b = f.head;
            f.head = b->next;
            return b;
        }
    }
    return ::operator new(bytes);
}

void Give(void* block, size_t bytes) {
    auto& f = F();
    std::lock_guard<std::mutex> hold(f.lock);
    if (bytes != f.size) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<Block*>(block);
    b->next = f.head;
    f.head = b;
}

}  // namespace Engine::TokenBlocks
