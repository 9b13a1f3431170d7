/*
 * Keeps a mutex-guarded map from each handle it issued to its block's address, moveable flag, lock
 * count and requested size. LocalAlloc adds the entry, the lookups read it, and LocalFree removes
 * it before releasing memory, so a handle missing from the map fails without being touched. A
 * moveable block's handle is a separate one-byte allocation.
 */
#include "platform/kernel/local_memory.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "platform/fault_injection.h"

namespace platform {
namespace {

struct Block {
    void* address = nullptr;
    bool moveable = false;
    int locks = 0;
    std::size_t size = 0;
};

struct Table {
    std::mutex mutex;
    std::map<HLOCAL, Block> blocks;
};

Table& GetTable() {
    static Table* table = new Table;  // outlives every static that frees blocks at exit
    return *table;
}

}  // namespace

HLOCAL LocalAlloc(UINT flags, std::size_t bytes) {
    // Any flag bit outside MOVEABLE and ZEROINIT, such as 0x0001, fails before anything is
    // allocated.
    if ((flags & ~(LMEM_MOVEABLE | LMEM_ZEROINIT)) != 0) return nullptr;
    if (ShouldFail("LocalAlloc")) return nullptr;
    // A request of 0 bytes allocates 1 so the address is distinct, but the recorded size stays 0,
    // so LocalSize reports 0.
    const std::size_t size = bytes ? bytes : 1;
    void* address = (flags & LMEM_ZEROINIT) ? std::calloc(1, size) : std::malloc(size);
    if (!address) return nullptr;
    Block block{address, (flags & LMEM_MOVEABLE) != 0, 0, bytes};
    HLOCAL handle = address;
    // A moveable block's handle is the address of a one-byte token of its
    // own, so it never equals the block's address nor another live handle.
    if (block.moveable) {
        handle = std::malloc(1);
        if (!handle) {
            std::free(address);
            return nullptr;
        }
    }
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    table.blocks[handle] = block;
    return handle;
}

void* LocalLock(HLOCAL handle) {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    auto it = table.blocks.find(handle);
    if (it == table.blocks.end()) return nullptr;
    if (it->second.moveable) ++it->second.locks;
    return it->second.address;
}

std::size_t LocalSize(HLOCAL handle) {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    auto it = table.blocks.find(handle);
    return it == table.blocks.end() ? 0 : it->second.size;
}

BOOL LocalUnlock(HLOCAL handle) {
    Table& table = GetTable();
    std::lock_guard lock(table.mutex);
    auto it = table.blocks.find(handle);
    if (it == table.blocks.end() || !it->second.moveable || it->second.locks == 0) return FALSE;
    // Two locks then one unlock leaves 1 and returns TRUE; the next unlock reaches 0 and returns
    // FALSE.
    return --it->second.locks > 0 ? TRUE : FALSE;
}

HLOCAL LocalFree(HLOCAL handle) {
    if (!handle) return nullptr;
    Block block;
    {
        Table& table = GetTable();
        std::lock_guard lock(table.mutex);
        auto it = table.blocks.find(handle);
        if (it == table.blocks.end()) return handle;
        block = it->second;
        // The entry leaves the map under the mutex and the memory is freed after it, so no lookup
        // can find a handle whose memory is gone.
        table.blocks.erase(it);
    }
    std::free(block.address);
    if (block.moveable) std::free(handle);
    return nullptr;
}

}  // namespace platform
