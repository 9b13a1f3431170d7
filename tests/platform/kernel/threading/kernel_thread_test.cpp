/*
 * Checks threads created through _beginthreadex and the CRITICAL_SECTION calls. A thread handle
 * becomes signalled when its thread ends and stays signalled, ids are not reused across sequential
 * threads, the requested stack size is honoured, refused creations give no handle, and a wait-any
 * blocked on one thread wakes on another thread's signal. start and join wrap creation and the
 * wait-then-close pairing. Each worker gets its shared state through the void* argument, which
 * must stay alive until the thread is joined.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <set>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/kernel/kernel.h"

namespace {

using namespace platform;

struct Started {
    HANDLE handle = nullptr;
    unsigned id = 0;
};

// Returns the thread handle cast to HANDLE and fills in id. A refused creation yields 0, which
// becomes a null handle.
Started start(ThreadStartRoutine routine, void* argument, unsigned stackSize = 0) {
    Started s;
    s.handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, stackSize, routine, argument, 0, &s.id));
    return s;
}

// A failing ASSERT here returns only from join, not from the calling test; the failure is still
// recorded.
void join(const Started& s) {
    ASSERT_EQ(WaitForSingleObject(s.handle, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(CloseHandle(s.handle));
}

// Writes the id of the thread it runs on into the DWORD at out, so the test can compare it with
// the id from creation.
unsigned recordId(void* out) {
    *static_cast<DWORD*>(out) = GetCurrentThreadId();
    return 0;
}

TEST(KernelThread, HandleIsSignalledOnceTheThreadEndsAndStaysSo) {
    DWORD seen = 0;
    Started s = start(recordId, &seen);
    ASSERT_NE(s.handle, nullptr);
    ASSERT_EQ(WaitForSingleObject(s.handle, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s.handle, 0), WAIT_OBJECT_0) << "an ended thread is not consumed";
    EXPECT_EQ(seen, s.id) << "the id handed out is the one the thread sees";
    EXPECT_NE(seen, GetCurrentThreadId());
    EXPECT_TRUE(CloseHandle(s.handle));
    EXPECT_EQ(WaitForSingleObject(s.handle, 0), WAIT_FAILED);
}

TEST(KernelThread, ThreadIdsAreNeverGivenTwice) {
    // Sequential threads: each has ended and been joined before the next starts,
    // which is when a recycling scheme would hand out the same id again.
    std::set<DWORD> ids{GetCurrentThreadId()};
    for (int i = 0; i < 200; ++i) {
        DWORD seen = 0;
        Started s = start(recordId, &seen);
        join(s);
        EXPECT_TRUE(ids.insert(seen).second) << "id " << seen << " reused";
        EXPECT_NE(seen, 0u);
        EXPECT_NE(seen, 0xFFFFFFFFu);
    }
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
}

struct StackProbe {
    std::size_t size = 0;
};

// Reads the running thread's actual stack size through the GNU pthread_getattr_np extension into
// the StackProbe at out.
unsigned probeStack(void* out) {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    pthread_attr_getstacksize(&attributes, &static_cast<StackProbe*>(out)->size);
    pthread_attr_destroy(&attributes);
    return 0;
}

TEST(KernelThread, ThreadGetsAtLeastTheStackSizeAskedFor) {
    // Requests 1 byte, 64 KiB, and 3 MiB plus 5 bytes. The tiny size and the size that is not
    // page-aligned must both be rounded up, never down.
    for (unsigned asked : {1u, 64u * 1024u, 3u * 1024u * 1024u + 5u}) {
        StackProbe probe;
        Started s = start(probeStack, &probe, asked);
        join(s);
        EXPECT_GE(probe.size, asked);
    }
}

TEST(KernelThread, RefusedCreationGivesNoHandleAndNoId) {
    ClearFaults();
    InjectFault("_beginthreadex");
    DWORD seen = 0;
    unsigned id = 123;
    // Besides returning 0, the refused creation overwrites the id out-parameter, which held 123,
    // with 0.
    EXPECT_EQ(_beginthreadex(nullptr, 0, recordId, &seen, 0, &id), 0u);
    EXPECT_EQ(id, 0u);
    ClearFaults();
    // Suspended creation (flag 4) and a null routine are refused even with no fault armed. seen
    // stays 0 because no recordId ran.
    EXPECT_EQ(_beginthreadex(nullptr, 0, recordId, &seen, 4 /* suspended */, &id), 0u);
    EXPECT_EQ(_beginthreadex(nullptr, 0, nullptr, &seen, 0, &id), 0u);
    EXPECT_EQ(seen, 0u) << "nothing ran";
}

struct SetLater {
    HANDLE event;
};

unsigned setEvent(void* arg) {
    SetEvent(static_cast<SetLater*>(arg)->event);
    return 0;
}

TEST(KernelThread, WaitAnyWithoutLimitWakesOnAnotherThreadsSignal) {
    HANDLE events[3];
    for (HANDLE& e : events) e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    SetLater job{events[2]};
    Started s = start(setEvent, &job);
    // The helper thread sets events[2] while this thread blocks with no time-out, and the result
    // names index 2.
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, INFINITE), WAIT_OBJECT_0 + 2);
    join(s);
    for (HANDLE e : events) {
        EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT) << "the signal was consumed once";
        CloseHandle(e);
    }
}

struct Gate {
    HANDLE open;
    HANDLE done;
};

unsigned waitAtGate(void* arg) {
    auto* gate = static_cast<Gate*>(arg);
    WaitForSingleObject(gate->open, INFINITE);
    SetEvent(gate->done);
    return 0;
}

TEST(KernelThread, ClosingARunningThreadsHandleLetsItFinish) {
    Gate gate{CreateEventA(nullptr, FALSE, FALSE, nullptr), CreateEventA(nullptr, FALSE, FALSE, nullptr)};
    Started s = start(waitAtGate, &gate);
    // The handle is closed while the thread still waits on gate.open. gate.done being set
    // afterwards shows the thread ran to its end anyway.
    EXPECT_TRUE(CloseHandle(s.handle));
    SetEvent(gate.open);
    EXPECT_EQ(WaitForSingleObject(gate.done, INFINITE), WAIT_OBJECT_0);
    CloseHandle(gate.open);
    CloseHandle(gate.done);
}

struct Counter {
    CRITICAL_SECTION section;
    long value = 0;
};

// Each of 8 threads adds 5000 while holding the section entered twice. The total of 40000 holds
// only if an entry excludes other threads and nests for its owner.
unsigned countUnderLock(void* arg) {
    auto* c = static_cast<Counter*>(arg);
    for (int i = 0; i < 5000; ++i) {
        EnterCriticalSection(&c->section);
        EnterCriticalSection(&c->section);  // recursive for its owner
        ++c->value;
        LeaveCriticalSection(&c->section);
        LeaveCriticalSection(&c->section);
    }
    return 0;
}

TEST(KernelThread, CriticalSectionExcludesOtherThreadsAndIsRecursive) {
    Counter counter;
    InitializeCriticalSection(&counter.section);
    std::vector<Started> threads;
    for (int i = 0; i < 8; ++i) threads.push_back(start(countUnderLock, &counter));
    for (const Started& s : threads) join(s);
    EXPECT_EQ(counter.value, 8 * 5000);
    DeleteCriticalSection(&counter.section);
}

unsigned leaveForeign(void* arg) {
    LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(arg));
    return 0;
}

TEST(KernelThread, LeaveByAThreadThatDoesNotHoldTheSectionIsIgnored) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    // Another thread's leave must not release this thread's hold, so owner and recursion stay as
    // the single Enter set them.
    join(start(leaveForeign, &section));
    EXPECT_EQ(section.owner.load(), GetCurrentThreadId());
    EXPECT_EQ(section.recursion, 1);
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);  // one too many: ignored
    // An owner of 0 marks the section as free after the balanced leave.
    EXPECT_EQ(section.owner.load(), 0u);
    DeleteCriticalSection(&section);
}

}  // namespace
