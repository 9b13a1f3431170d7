#pragma once

#include <cstddef>

#include "platform/win_types.h"

// Local memory blocks, the kernel's heap handles that a library hands to its
// caller and the caller frees (image plug-ins return their pictures so). A
// fixed block's handle is its address; a moveable block's handle is not an
// address and is locked to reach the bytes. The table of live blocks lets
// every call refuse a handle it did not make instead of touching it.
namespace platform {

using HLOCAL = HANDLE;

inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_MOVEABLE = 0x0002;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// Null for other flags and when the injectable "LocalAlloc" fails. A block of
// 0 bytes still has an address of its own.
HLOCAL LocalAlloc(UINT flags, std::size_t bytes);
// The block's address (a moveable block counts one more lock); null for a
// handle that is not a live block.
void* LocalLock(HLOCAL block);
// TRUE while a moveable block stays locked; FALSE once its last lock is
// gone, for a fixed block, for one that was not locked and for a stranger.
BOOL LocalUnlock(HLOCAL block);
// The size the block was made with; 0 for a handle that is not a live block.
std::size_t LocalSize(HLOCAL block);
// Null when freed (locked or not), and for null; the handle itself when it
// is not a live block, which is then left alone.
HLOCAL LocalFree(HLOCAL block);

}  // namespace platform
