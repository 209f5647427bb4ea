/*
 * Gives cmark an allocator that draws on the current thread's active arena, or on the system heap
 * when there is none. Constructing an arena makes it active and destroying it brings back the
 * previous one, so nested arenas must be destroyed in reverse order on the thread that made them.
 * A header before each allocation records its size and origin, which lets the realloc and free
 * callbacks tell the two sources apart. Arena memory is released only with its arena, so nothing
 * allocated there may be used afterwards.
 */
#include "text/CmarkArena.h"

#include <cmark-gfm.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define PARLANE_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARLANE_ARENA_ASAN 1
#endif
#endif

#ifdef PARLANE_ARENA_ASAN
#include <sanitizer/asan_interface.h>
// Unused block space stays poisoned, so that a cmark overrun is still reported in sanitizer builds.
#define PARLANE_POISON(address, size) ASAN_POISON_MEMORY_REGION(address, size)
#define PARLANE_UNPOISON(address, size) ASAN_UNPOISON_MEMORY_REGION(address, size)
#else
#define PARLANE_POISON(address, size) ((void)(address), (void)(size))
#define PARLANE_UNPOISON(address, size) ((void)(address), (void)(size))
#endif

namespace parlane {

namespace {

// The allocator table is shared by all threads; this pointer alone decides where a call's memory
// comes from.
thread_local CmarkArena* activeArena = nullptr;

constexpr std::size_t blockSize = 64 * 1024;
// The header's size is a multiple of this, so the memory right after an aligned header is aligned
// as well.
constexpr std::size_t alignment = 16;

// Every allocation is preceded by this header: its size and where it came from.
struct alignas(alignment) Header {
    std::size_t size;
    std::uint32_t origin;
};
constexpr std::uint32_t fromArena = 0xA4E7A001;
constexpr std::uint32_t fromSystem = 0x5E5E5E01;

Header* headerOf(void* memory) {
    return reinterpret_cast<Header*>(static_cast<unsigned char*>(memory) - sizeof(Header));
}

void* systemAllocate(std::size_t size) {
    auto* header = static_cast<Header*>(std::calloc(1, sizeof(Header) + size));
    if (header == nullptr) {
        std::abort(); // as cmark's own allocator does
    }
    header->size = size;
    header->origin = fromSystem;
    return header + 1;
}

void* arenaCalloc(std::size_t count, std::size_t size) {
    // Stopping at half of SIZE_MAX leaves room to add the header and the rounding without wrapping
    // around.
    if (size != 0 && count > SIZE_MAX / 2 / size) {
        std::abort();
    }
    return activeArena != nullptr ? activeArena->allocate(count * size) : systemAllocate(count * size);
}

void* arenaRealloc(void* memory, std::size_t size) {
    if (memory == nullptr) {
        return arenaCalloc(1, size);
    }
    Header* header = headerOf(memory);
    if (header->origin == fromArena && activeArena != nullptr) {
        return activeArena->reallocate(memory, size);
    }
    // Reached for system memory, or for arena memory when no arena is active. The copy follows the
    // current state, so a system allocation can move into an arena; its old memory is then freed
    // here.
    void* moved = activeArena != nullptr ? activeArena->allocate(size) : systemAllocate(size);
    std::memcpy(moved, memory, std::min(size, header->size));
    if (header->origin == fromSystem) {
        std::free(header);
    }
    return moved;
}

void arenaFree(void* memory) {
    // Freeing arena memory does nothing: it lies inside a block that the arena's destructor
    // releases.
    if (memory != nullptr && headerOf(memory)->origin == fromSystem) {
        std::free(headerOf(memory));
    }
}

cmark_mem arenaAllocator = {arenaCalloc, arenaRealloc, arenaFree};

} // namespace

struct CmarkArena::Block {
    Block* next;
    std::size_t used;
    std::size_t capacity;
    // Declared with one byte but allocated with `capacity` bytes, hence the offsetof in the size
    // computation.
    alignas(alignment) unsigned char data[1];
};

CmarkArena::CmarkArena()
    : previous(activeArena) {
    activeArena = this;
}

CmarkArena::~CmarkArena() {
    activeArena = previous;
    while (blocks != nullptr) {
        Block* next = blocks->next;
        PARLANE_UNPOISON(blocks->data, blocks->capacity);
        std::free(blocks);
        blocks = next;
    }
}

cmark_mem* CmarkArena::allocator() {
    return &arenaAllocator;
}

// Fresh blocks come from calloc and are never reused, so the memory handed out is already zero.
void* CmarkArena::allocate(std::size_t size) {
    // Header and payload rounded up to a multiple of 16: a 20-byte request with its 16-byte header
    // takes 48.
    const std::size_t needed = (sizeof(Header) + size + alignment - 1) / alignment * alignment;
    if (blocks == nullptr || blocks->capacity - blocks->used < needed) {
        // A request too big for a standard block gets a block of exactly its own size. Only the
        // front block is ever tried, so space left in older ones stays unused.
        const std::size_t capacity = std::max(blockSize, needed);
        auto* block = static_cast<Block*>(std::calloc(1, offsetof(Block, data) + capacity));
        if (block == nullptr) {
            std::abort();
        }
        block->capacity = capacity;
        block->next = blocks;
        blocks = block;
        PARLANE_POISON(block->data, capacity);
    }
    auto* header = reinterpret_cast<Header*>(blocks->data + blocks->used);
    PARLANE_UNPOISON(header, sizeof(Header) + size);
    blocks->used += needed;
    header->size = size;
    header->origin = fromArena;
    lastAllocation = header + 1;
    return lastAllocation;
}

// Growing the latest allocation (a buffer being appended to) happens in place when the block has room.
void* CmarkArena::reallocate(void* memory, std::size_t size) {
    Header* header = headerOf(memory);
    if (memory == lastAllocation) {
        // The latest allocation always lies in the front block, so its offset there can be
        // measured from `blocks->data`.
        const std::size_t start =
            static_cast<std::size_t>(reinterpret_cast<unsigned char*>(header) - blocks->data);
        const std::size_t needed = (sizeof(Header) + size + alignment - 1) / alignment * alignment;
        if (start + needed <= blocks->capacity) {
            PARLANE_UNPOISON(header, sizeof(Header) + size);
            if (size > header->size) {
                std::memset(static_cast<unsigned char*>(memory) + header->size, 0, size - header->size);
            }
            // The end is set from the allocation's start, not added to: growing from 20 to 40
            // bytes turns its 48 into 64.
            blocks->used = start + needed;
            header->size = size;
            return memory;
        }
    }
    // The old copy stays in its block until the arena is destroyed.
    void* moved = allocate(size);
    std::memcpy(moved, memory, std::min(size, header->size));
    return moved;
}

} // namespace parlane
