/*
 * Tests thread_local_map, a store keeping one cell per thread, and the pieces around it:
 * CThreadValue, the registry of stores and the application hook lists. get creates a default cell
 * for the calling thread on first use, set overwrites that cell, clear_current and clear_all drop
 * cells, and size counts cells across all threads, including those of threads that have ended.
 * Stores register with CThreadLocalRegistry, whose exit hook, run through CAppHookLists, calls
 * set_detached on the stores still registered. CAppHookLists runs its init and exit hooks in the
 * order they were added and throws on an empty hook.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "foundation/ktl/counted_ptr.h"
#include "foundation/thread/app_hook_lists.h"
#include "foundation/thread/thread_local_map.h"
#include "foundation/thread/thread_local_registry.h"
#include "foundation/thread/thread_value.h"
#include "platform/kernel/thread.h"

namespace {

using namespace tobikumoGameSDK3rd;
using KTL::counted_ptr;
using KTL::thread_local_map;

TEST(ThreadLocalMap, EachThreadReadsBackItsOwnValue) {
    thread_local_map<int> store;
    *store.get() = -1;
    std::vector<std::thread> threads;
    // Each thread writes 100 + i and reads it back after a yield, so a cell shared with another
    // thread would show a wrong value.
    std::vector<int> seen(8, 0);
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&store, &seen, i] {
            store.set(100 + i);
            std::this_thread::yield();
            seen[i] = *store.get();
        });
    }
    for (auto& t : threads) t.join();
    for (int i = 0; i < 8; ++i) EXPECT_EQ(seen[i], 100 + i);
    EXPECT_EQ(*store.get(), -1);
    // Eight worker cells plus the main thread's: cells stay after their threads end until they are
    // cleared.
    EXPECT_EQ(store.size(), 9u);
}

TEST(ThreadLocalMap, FirstGetCreatesADefaultCell) {
    thread_local_map<int> ints;
    thread_local_map<void*> pointers;
    // For counted_ptr values get gives the pointer object itself, here empty, rather than a
    // pointer to the cell.
    thread_local_map<counted_ptr<int>> counted;
    EXPECT_TRUE(ints.is_empty());
    EXPECT_EQ(*ints.get(), 0);
    EXPECT_FALSE(ints.is_empty());
    EXPECT_EQ(*pointers.get(), nullptr);
    EXPECT_FALSE(pointers.is_empty());
    EXPECT_EQ(counted.get().get(), nullptr);
    EXPECT_FALSE(counted.is_empty());
}

TEST(ThreadLocalMap, AnEndedThreadsCellIsNeverFoundByALaterThread) {
    // Threads one after the other: each ends before the next starts, which is
    // when a platform that recycles thread ids would hand out the same one.
    thread_local_map<int> store;
    // Collecting ids checks that the 50 threads really had 50 different ids during the run.
    std::set<platform::DWORD> ids;
    for (int i = 1; i <= 50; ++i) {
        int found = -1;
        platform::DWORD id = 0;
        std::thread t([&] {
            id = platform::GetCurrentThreadId();
            // Reads before writing: a fresh cell must be 0, and an earlier thread's i would show
            // up here if its cell were found.
            found = *store.get();
            store.set(i);
        });
        t.join();
        EXPECT_EQ(found, 0) << "thread " << i << " found an old cell";
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 50u);
}

struct Tracked {
    // Counts live objects; the test expects 0 wherever every holder has let go.
    static inline int alive = 0;
    Tracked() { ++alive; }
    ~Tracked() { --alive; }
};

TEST(ThreadLocalMap, CountedValuesAreSharedByReferenceAndReleasedWhenCleared) {
    {
        thread_local_map<counted_ptr<Tracked>> store;
        counted_ptr<Tracked> mine;
        mine.attach(new Tracked);
        // set returns the stored counted_ptr, which refers to the same object as its argument.
        counted_ptr<Tracked> back = store.set(mine);
        EXPECT_EQ(back.get(), mine.get());
        mine.release();
        back.release();
        EXPECT_EQ(Tracked::alive, 1) << "the store keeps its reference";
        EXPECT_EQ(store.get().get() != nullptr, true);
        // clear_current drops the store's last reference, destroying the object and leaving the
        // store empty.
        store.clear_current();
        EXPECT_EQ(Tracked::alive, 0);
        EXPECT_TRUE(store.is_empty());

        counted_ptr<Tracked> again;
        again.attach(new Tracked);
        store.set(again);
        // The same object now sits in two threads' cells, so clear_all must release both
        // references for it to be destroyed.
        std::thread other([&] { store.set(again); });
        other.join();
        again.release();
        store.clear_all();
        EXPECT_EQ(Tracked::alive, 0);
        EXPECT_EQ(store.size(), 0u);
        // A third object is left in the store so that its destructor has something to free.
        again.attach(new Tracked);
        store.set(again);
        again.release();
    }
    EXPECT_EQ(Tracked::alive, 0) << "the destructor frees every value";
}

TEST(ThreadValue, GetOnANewThreadGivesNullAndLeavesACell) {
    CThreadValue* value = CThreadValue::GetInstance();
    auto* window = reinterpret_cast<platform::HWND>(static_cast<std::uintptr_t>(0x1234));
    value->Set(window);
    platform::HWND seen = window;
    // A thread that never set a value gets null from Get, while the main thread's value is
    // untouched.
    std::thread other([&] { seen = value->Get(); });
    other.join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(value->Get(), window);
}

// Registers like a store and records what the registry asks of it.
class SpyStore : public KTL::thread_local_base {
public:
    // Registers itself on construction like a real store, and unregisters on destruction unless
    // the registry has detached it.
    SpyStore() { CThreadLocalRegistry::GetInstance()->Add(this); }
    ~SpyStore() noexcept(false) override {
        if (!detached) CThreadLocalRegistry::GetInstance()->Remove(this);
    }
    void clear_current() override {}
    void clear_all() override {}
    void set_detached(bool d) override { detached = d; }
    bool detached = false;
};

TEST(ThreadLocalRegistry, ExitHookDetachesRegisteredStoresWhichThenLeaveTheRegistryAlone) {
    CThreadLocalRegistry::DestroyInstance();
    CThreadLocalRegistry::GetInstance();  // a fresh one, with its exit hook
    auto* kept = new SpyStore;
    auto* gone = new SpyStore;
    auto* detachedStore = new thread_local_map<int>;
    delete gone;  // unregisters: the exit hook must not reach it (ASan would see it)

    // Running the exit hooks detaches the stores still registered; the deleted one must not be
    // reached.
    CAppHookLists::Instance.load()->RunExitHooks();
    EXPECT_TRUE(kept->detached);

    // Deleting the stores only after the registry is gone checks that their destructors do not
    // recreate it.
    CThreadLocalRegistry::DestroyInstance();
    delete detachedStore;
    delete kept;
    EXPECT_EQ(CThreadLocalRegistry::Instance.load(), nullptr) << "a detached store does not bring the registry back";

    // The hook left in the lists finds no registry and does nothing.
    CAppHookLists::Instance.load()->RunExitHooks();
}

TEST(AppHookLists, RunHooksInInsertionOrderAndRefuseANullOne) {
    CAppHookLists::DestroyInstance();
    CAppHookLists::EnsureInstance();
    CAppHookLists* lists = CAppHookLists::Instance.load();
    // Static so the captureless lambdas, which convert to plain function pointers, can still reach
    // it.
    static std::vector<int> order;
    order.clear();
    // Wraps a function pointer in a counted callback and appends it to the given list.
    auto add = [](CAppHookLists::HookList& list, void (*f)()) {
        counted_ptr<KTL::function_callback> hook;
        hook.attach(KTL::make_function_callback(f));
        list.push_back(hook);
    };
    add(lists->InitHooks, [] { order.push_back(1); });
    add(lists->InitHooks, [] { order.push_back(2); });
    add(lists->ExitHooks, [] { order.push_back(3); });
    lists->RunInitHooks();
    lists->RunExitHooks();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

    // An empty counted_ptr as a hook makes RunExitHooks throw instead of calling through null.
    lists->ExitHooks.emplace_back();
    EXPECT_THROW(lists->RunExitHooks(), KTL::CNullPointerException);
    CAppHookLists::DestroyInstance();
    EXPECT_EQ(CAppHookLists::Instance.load(), nullptr);
}

}  // namespace
