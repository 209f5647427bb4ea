#pragma once
// A bump allocator for one cmark-gfm document: the parser makes many small allocations (nodes,
// buffers, copied literals) that all die together when the tree is freed, so they are carved from
// large blocks and released at once. cmark's allocator interface has no context argument, so the
// arena in use is the one most recently activated on the calling thread; allocations made with no
// arena active fall back to the system allocator and are freed normally.
#include <cstddef>

struct cmark_mem;

namespace parlane {

class CmarkArena {
public:
    CmarkArena();
    ~CmarkArena();
    CmarkArena(const CmarkArena&) = delete;
    CmarkArena& operator=(const CmarkArena&) = delete;

    // The allocator to hand to cmark; valid while this arena is alive and active on this thread.
    static cmark_mem* allocator();

    void* allocate(std::size_t size);
    void* reallocate(void* memory, std::size_t size);

private:
    struct Block;
    Block* blocks = nullptr;
    CmarkArena* previous = nullptr;
    void* lastAllocation = nullptr;
};

} // namespace parlane
