/*
 * Checks the per-type locks used for singleton creation and that concurrent GetInstance calls
 * build a single instance. singleton_lock hands out a separate critical section for each id from 1
 * to 8. The second test destroys both singletons, sets MultiThreadFlag, races 16 threads on
 * GetInstance, and then checks DestroyInstance twice.
 */
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "foundation/thread/singleton_lock.h"
#include "foundation/thread/thread_registry.h"
#include "foundation/thread/thread_value.h"

namespace {

using namespace tobikumoGameSDK3rd;

TEST(SingletonLock, EachSingletonTypeHasItsOwnLock) {
    std::set<CCriticalSection*> locks;
    for (int id = 1; id <= 8; ++id) locks.insert(&singleton_lock(static_cast<SingletonLockId>(id)));
    // Eight distinct addresses means no two ids share a lock.
    EXPECT_EQ(locks.size(), 8u);
}

TEST(SingletonLock, ThreadsAskingAtOnceWhileMultithreadedGetOneInstance) {
    // Both singletons are destroyed first so the threads below race on creating them, not on
    // reading existing ones.
    CThreadValue::DestroyInstance();
    CThreadRegistry::DestroyInstance();
    MultiThreadFlag = true;  // as the start-up object sets it, before any thread
    std::vector<CThreadValue*> values(16);
    std::vector<CThreadRegistry*> registries(16);
    std::vector<std::thread> threads;
    for (int i = 0; i < 16; ++i) {
        threads.emplace_back([&, i] {
            values[i] = CThreadValue::GetInstance();
            registries[i] = CThreadRegistry::GetInstance();
        });
    }
    for (auto& t : threads) t.join();
    MultiThreadFlag = false;
    EXPECT_EQ(std::set<CThreadValue*>(values.begin(), values.end()).size(), 1u);
    EXPECT_EQ(std::set<CThreadRegistry*>(registries.begin(), registries.end()).size(), 1u);
    EXPECT_EQ(values[0], CThreadValue::Instance.load());

    CThreadValue::DestroyInstance();
    EXPECT_EQ(CThreadValue::Instance.load(), nullptr);
    CThreadValue::DestroyInstance();  // a second destruction does nothing
}

}  // namespace
