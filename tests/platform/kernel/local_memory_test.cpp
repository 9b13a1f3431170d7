/*
 * Checks the local-memory calls. Fixed blocks (LPTR, LMEM_FIXED) are their own address; moveable
 * ones (LHND) are handles that LocalLock maps to a stable address and that keep a lock count. Both
 * kinds come zeroed here. LocalFree returns null on success and hands back any handle it did not
 * create, leaving that memory untouched.
 */
#include "platform/kernel/local_memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/fault_injection.h"

using namespace platform;

namespace {

TEST(LocalMemory, FixedBlocksAreTheirAddressAndMoveableOnesLockToIt) {
    HLOCAL fixed = LocalAlloc(LPTR, 16);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(LocalLock(fixed), fixed);
    EXPECT_EQ(LocalUnlock(fixed), FALSE) << "a fixed block has no lock count";
    const BYTE zeros[16] = {};
    EXPECT_EQ(std::memcmp(fixed, zeros, 16), 0);

    HLOCAL moveable = LocalAlloc(LHND, 16);
    ASSERT_NE(moveable, nullptr);
    void* address = LocalLock(moveable);
    ASSERT_NE(address, nullptr);
    EXPECT_NE(address, moveable);
    EXPECT_EQ(std::memcmp(address, zeros, 16), 0);
    std::memset(address, 0x5A, 16);
    EXPECT_EQ(LocalLock(moveable), address) << "the block stays where it is";
    // The block was locked twice, so the count goes from 2 to 1 (TRUE) and then from 1 to 0
    // (FALSE). Any further unlock also returns FALSE.
    EXPECT_EQ(LocalUnlock(moveable), TRUE) << "one lock left";
    EXPECT_EQ(LocalUnlock(moveable), FALSE) << "the last lock";
    EXPECT_EQ(LocalUnlock(moveable), FALSE) << "not locked";
    // Relocking after the count reached zero still finds the 0x5A bytes written earlier, so
    // unlocking keeps the contents. This lock is left held for the free below.
    EXPECT_EQ(static_cast<BYTE*>(LocalLock(moveable))[15], 0x5A);

    EXPECT_EQ(LocalFree(moveable), nullptr) << "freed though locked";
    EXPECT_EQ(LocalFree(fixed), nullptr);
    HLOCAL empty = LocalAlloc(LMEM_FIXED, 0);
    EXPECT_NE(empty, nullptr) << "no bytes, still a block";
    EXPECT_EQ(LocalFree(empty), nullptr);
}

TEST(LocalMemory, HandlesItDidNotMakeAreRefusedAndLeftAlone) {
    BYTE stranger[4] = {1, 2, 3, 4};
    HLOCAL freed = LocalAlloc(LMEM_MOVEABLE, 4);
    ASSERT_EQ(LocalFree(freed), nullptr);
    // A stack array and an already freed handle are both unknown to the allocator: lock gives
    // null, unlock gives FALSE, and free fails by returning the handle itself.
    for (HLOCAL h : {static_cast<HLOCAL>(stranger), freed}) {
        EXPECT_EQ(LocalLock(h), nullptr);
        EXPECT_EQ(LocalUnlock(h), FALSE);
        EXPECT_EQ(LocalFree(h), h);
    }
    // The stranger's bytes are unchanged after the failed free.
    EXPECT_EQ(stranger[0], 1);
    EXPECT_EQ(LocalFree(nullptr), nullptr);
    EXPECT_EQ(LocalLock(nullptr), nullptr);

    EXPECT_EQ(LocalAlloc(0x0100, 4), nullptr) << "a flag it does not know";
    InjectFault("LocalAlloc");
    EXPECT_EQ(LocalAlloc(LPTR, 4), nullptr);
    ClearFaults();
}

}  // namespace
