/*
 * Checks the recursive critical section, its scoped guard and the sync event through their public
 * calls. The section counts nested Enter calls for the owning thread and frees itself only at the
 * last Leave. A Leave with no matching Enter, or from a thread that does not own the section,
 * throws a runtime exception; the section keeps its state, and the leaveMessage helper returns the
 * exception's text. The CScopedLock tests trace how many levels a guard gives back at scope end
 * after its own Leave and Enter calls. The event tests show that one Set serves one Wait while
 * IsSignaled stays true until Reset, and that an event with no platform handle answers a different
 * Wait result.
 */
#include <gtest/gtest.h>

#include <thread>
#include <type_traits>

#include "foundation/ktl/exception.h"
#include "foundation/sjis_messages.h"
#include "foundation/thread/critical_section.h"
#include "foundation/thread/sync_event.h"
#include "platform/fault_injection.h"
#include "platform/kernel/thread.h"

namespace {

using namespace tobikumoGameSDK3rd;
using KTL::CRuntimeException;

// Runs one Leave and turns the outcome into a string, so a test can compare the exception's
// message directly, or get the fixed text when nothing was thrown.
std::string leaveMessage(CCriticalSection& section) {
    try {
        section.Leave();
    } catch (const CRuntimeException& e) {
        return e.GetErrorMessage();
    }
    return "<no exception>";
}

TEST(CriticalSection, IsRecursiveAndFreedByTheLastLeave) {
    CCriticalSection section;
    EXPECT_EQ(section.GetOwnerThreadId(), CCriticalSection::kNoOwner);
    EXPECT_EQ(section.Enter(), 1);
    EXPECT_EQ(section.Enter(), 2) << "Enter answers the new depth";
    section.Leave();
    // After one Leave from depth 2 the depth is 1, and the calling thread still owns the section.
    EXPECT_TRUE(section.IsLockedByCurrentThread());
    EXPECT_EQ(section.GetEnterCount(), 1);
    section.Leave();
    EXPECT_FALSE(section.IsLockedByCurrentThread());
    EXPECT_EQ(section.GetEnterCount(), 0);
    // At depth 0 the owner goes back to kNoOwner as well as the count.
    EXPECT_EQ(section.GetOwnerThreadId(), CCriticalSection::kNoOwner);
}

TEST(CriticalSection, LeaveWithoutEnterThrowsAndLeavesTheSectionUsable) {
    CCriticalSection section;
    // The throw leaves the count at 0 rather than taking it negative, and the Enter/Leave pair
    // below still works afterwards.
    EXPECT_EQ(leaveMessage(section), sjis::kLeaveWithoutEnter);
    EXPECT_EQ(section.GetEnterCount(), 0);
    section.Enter();
    section.Leave();
    EXPECT_EQ(leaveMessage(section), sjis::kLeaveWithoutEnter) << "one Leave too many";
}

TEST(CriticalSection, LeaveByAThreadThatDoesNotOwnItThrowsAndKeepsTheOwner) {
    CCriticalSection section;
    section.Enter();
    std::string message;
    // The Leave runs on a second thread while this one holds the section; it gets the same message
    // as a Leave with no Enter.
    std::thread other([&] { message = leaveMessage(section); });
    other.join();
    EXPECT_EQ(message, sjis::kLeaveWithoutEnter);
    EXPECT_TRUE(section.IsLockedByCurrentThread());
    EXPECT_EQ(section.GetEnterCount(), 1);
    section.Leave();
}

TEST(CriticalSection, DestroyedWhileEnteredThrowsFromItsDestructor) {
    // The destructor is declared able to throw, which is what lets the delete below be caught.
    static_assert(!std::is_nothrow_destructible_v<CCriticalSection>);
    // Heap-allocated so the destructor runs inside the try block through delete, with the depth at
    // 2.
    auto* section = new CCriticalSection;
    section->Enter();
    section->Enter();
    try {
        delete section;
        ADD_FAILURE() << "no exception";
    } catch (const CRuntimeException& e) {
        EXPECT_EQ(e.GetErrorMessage(), sjis::kDestroyedWhileEntered);
    }
}

TEST(CriticalSection, ExcludesOtherThreads) {
    CCriticalSection section;
    long counter = 0;
    std::vector<std::thread> threads;
    // Six threads each add 3000 under a guard; any increment done outside the exclusion could be
    // lost and leave the total below 18000.
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 3000; ++i) {
                CScopedLock guard(section);
                ++counter;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 6 * 3000);
}

TEST(ScopedLock, LeavesExactlyWhatItStillHolds) {
    // Each case runs its steps on a fresh guard, then checks the depth inside the scope and that
    // the guard's destructor brings it back to 0.
    struct Case {
        const char* name;
        void (*steps)(CScopedLock&);
        int countInside;  // section depth before the guard goes
    };
    // "entered twice" shows the guard gives back both of its own levels at exit; the last case
    // shows a second Leave with nothing held does not throw and the scope's end then gives back
    // nothing.
    const Case cases[] = {
        {"plain", [](CScopedLock&) {}, 1},
        {"leave then enter", [](CScopedLock& g) { g.Leave(); g.Enter(); }, 1},
        {"entered twice", [](CScopedLock& g) { g.Enter(); }, 2},
        {"left, then left again", [](CScopedLock& g) { g.Leave(); g.Leave(); }, 0},
    };
    for (const Case& c : cases) {
        CCriticalSection section;
        {
            CScopedLock guard(section);
            c.steps(guard);
            EXPECT_EQ(section.GetEnterCount(), c.countInside) << c.name;
        }
        EXPECT_EQ(section.GetEnterCount(), 0) << c.name;
        EXPECT_FALSE(section.IsLockedByCurrentThread()) << c.name;
    }
}

TEST(ScopedLock, GivingUpOneLevelKeepsAnOuterGuardsLevel) {
    CCriticalSection section;
    CScopedLock outer(section);
    {
        // The inner guard's Leave gives up only its own level, so the outer guard's level stays
        // and the thread keeps the section.
        CScopedLock inner(section);
        inner.Leave();
        EXPECT_TRUE(section.IsLockedByCurrentThread());
        EXPECT_EQ(section.GetEnterCount(), 1);
        inner.Enter();
    }
    EXPECT_EQ(section.GetEnterCount(), 1);
}

TEST(SyncEvent, OneSetServesOneWaitButTheFlagStaysUntilReset) {
    CSyncEvent event;
    EXPECT_FALSE(event.IsSignaled());
    // Wait(0) answers 1 when no signal is pending and 0 when it takes one.
    EXPECT_EQ(event.Wait(0), 1);
    event.Set();
    EXPECT_EQ(event.Wait(0), 0);
    EXPECT_TRUE(event.IsSignaled());
    // The first Wait after Set took the signal, so this one finds none even though IsSignaled
    // still reports true.
    EXPECT_EQ(event.Wait(0), 1);
    EXPECT_TRUE(event.IsSignaled());
    event.Reset();
    EXPECT_FALSE(event.IsSignaled());
    event.Set();
    event.Reset();
    EXPECT_EQ(event.Wait(0), 1) << "Reset also takes the pending signal";
}

TEST(SyncEvent, WakesAWaiterOnAnotherThread) {
    CSyncEvent event;
    int result = -1;
    // The waiter may reach Wait before or after Set; since a Set with no waiter is kept for the
    // next Wait, it gets 0 either way.
    std::thread waiter([&] { result = event.Wait(0xFFFFFFFFu); });
    event.Set();
    waiter.join();
    EXPECT_EQ(result, 0);
}

TEST(SyncEvent, APlatformEventThatCannotBeMadeGivesFailedWaits) {
    platform::ClearFaults();
    // The injection is set only around the construction, so the event is built without a platform
    // handle while later calls run normally.
    platform::InjectFault("CreateEventA");
    CSyncEvent event;
    platform::ClearFaults();
    EXPECT_EQ(event.GetHandle(), nullptr);
    event.Set();
    EXPECT_TRUE(event.IsSignaled());
    // Set still raises the flag, but Wait has no handle to wait on and answers 2.
    EXPECT_EQ(event.Wait(0), 2);
}

}  // namespace
