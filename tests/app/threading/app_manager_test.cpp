/*
 * Tests the application manager, which binds each application to the thread that Added it, so
 * GetMyApp, GetMyHWnd and the hook and draw-device calls act only on the calling thread's entry.
 * FakeApp answers the manager's questions with a fixed handle and its own CWindow, so hooks added
 * through the manager can be counted on that window. The fixture takes the process-wide instance
 * after EnsureInstance, so an entry one test leaves behind would be seen by the next; each test
 * therefore Removes what it Adds. A last test checks that DestroyCountedPtrVector releases counted
 * pointers in order and frees the storage.
 */
#include "app/app_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../app_test_support.h"
#include "app/app_main_loop.h"
#include "app/threaded_app.h"
#include "foundation/ktl/destroy_counted_ptr_vector.h"
#include "foundation/sjis_messages.h"

namespace tobikumoGameSDK3rd {
namespace {

using namespace platform;

// An application that only answers the manager's questions.
class FakeApp : public CAppBase {
public:
    // The handle is only a number cast to HWND with no window behind it, so tests compare it but
    // never hand it to the platform.
    explicit FakeApp(std::uintptr_t handle) : hwnd_(reinterpret_cast<HWND>(handle)) {}
    bool IsThreadValid() override { return true; }
    int Close() override { return 0; }
    CWindowBase* GetWindow() override { return &window_; }
    HWND GetHWnd() override { return hwnd_; }
    int Run() override { return 0; }
    LRESULT ForceClose() override { return 0; }
    CTimerCallbackList* GetTimerCallbackList() override { return nullptr; }
    bool IsMainApp() override { return false; }
    void SetMainApp(bool) override {}
    CThreadObject* GetThread() override { return nullptr; }

    // Public so a test can read the hook list that AddHookToMyWindow fills through GetWindow.
    CWindow window_;

private:
    HWND hwnd_;
};

// Does nothing; tests only count it in a window's hook list.
class NullHook : public CWindowHookBase {
public:
    LRESULT WndProc(HWND, UINT, WPARAM, LPARAM) override { return 0; }
};

class AppManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CAppManager::EnsureInstance();
        manager_ = CAppManager::Instance.load();
    }
    CAppManager* manager_ = nullptr;
};

// With no entry for this thread, the lookups return null and the hook calls must simply return,
// while SetMyDrawDevice logs the same message as a refused Add.
TEST_F(AppManagerTest, AThreadWithoutAnApplicationGetsNothing) {
    EXPECT_EQ(manager_->GetMyApp(), nullptr);
    EXPECT_EQ(CAppManager::GetMyWindow(), nullptr);
    EXPECT_EQ(manager_->GetMyHWnd(), nullptr);
    NullHook hook;
    manager_->AddHookToMyWindow(&hook);
    manager_->RemoveHookFromMyWindow(&hook);
    testing_support::LogCapture log;
    int device = 0;
    manager_->SetMyDrawDevice(reinterpret_cast<CDrawDeviceBase*>(&device));
    EXPECT_EQ(log.lines, (std::vector<std::string>{sjis::kAppManagerAddNoRoom}));
}

TEST_F(AppManagerTest, EachThreadSeesItsOwnApplicationAndHooksGoToItsWindow) {
    auto first = std::make_unique<FakeApp>(0x1000);
    auto second = std::make_unique<FakeApp>(0x2000);
    NullHook hook;
    HWND seenByOther = nullptr;
    manager_->Add(first.get());
    // The other thread's binding lasts only from its Add to its Remove; its GetMyHWnd and its hook
    // go to the second app, although the first was Added earlier from the main thread.
    std::thread([&] {
        manager_->Add(second.get());
        seenByOther = manager_->GetMyHWnd();
        manager_->AddHookToMyWindow(&hook);
        manager_->Remove(second.get());
        EXPECT_EQ(manager_->GetMyApp(), nullptr);
    }).join();
    EXPECT_EQ(seenByOther, reinterpret_cast<HWND>(0x2000));
    EXPECT_EQ(manager_->GetMyHWnd(), reinterpret_cast<HWND>(0x1000));
    EXPECT_EQ(second->window_.GetHookList()->Hooks.size(), 1u);
    EXPECT_TRUE(first->window_.GetHookList()->Hooks.empty());

    // A second Add, from any thread, is logged and keeps the first binding.
    testing_support::LogCapture log;
    // The first app is already bound to the main thread, so Adding it again from a new thread is
    // refused and logged, and the new thread gets no app.
    std::thread([&] {
        manager_->Add(first.get());
        EXPECT_EQ(manager_->GetMyApp(), nullptr);
    }).join();
    EXPECT_EQ(log.lines, (std::vector<std::string>{sjis::kAppManagerAddNoRoom}));
    EXPECT_EQ(manager_->GetMyApp(), first.get());

    int device = 0;
    int otherDevice = 0;
    auto* drawDevice = reinterpret_cast<CDrawDeviceBase*>(&device);
    manager_->SetMyDrawDevice(drawDevice);
    // ResetMyDrawDevice clears the entry's device only when given the pointer that is set: a
    // different pointer leaves it in place, the same one sets it to null.
    manager_->ResetMyDrawDevice(reinterpret_cast<CDrawDeviceBase*>(&otherDevice));
    // Entries.front() is the first app's entry, since the second was removed inside its thread.
    EXPECT_EQ(manager_->Entries.front()->DrawDevice, drawDevice);
    manager_->ResetMyDrawDevice(drawDevice);
    EXPECT_EQ(manager_->Entries.front()->DrawDevice, nullptr);
    manager_->Remove(first.get());
    EXPECT_EQ(manager_->GetMyApp(), nullptr);
}

// MainThread returns 7 so the test can tell that Run hands back the body's value.
class CountingLoop : public CAppMainLoop {
public:
    int MainThread() override { return 7; }
};

TEST_F(AppManagerTest, TheFrameRegistersItselfWhileItLives) {
    auto app = std::make_unique<FakeApp>(0x3000);
    manager_->Add(app.get());
    {
        // While the loop lives it is the Frame of this thread's entry and its GetApp returns the
        // thread's app; its destruction sets Frame back to null.
        CountingLoop loop;
        EXPECT_EQ(manager_->Entries.back()->Frame, &loop);
        EXPECT_EQ(loop.Run(), 7);
        EXPECT_EQ(loop.GetApp(), app.get());
    }
    EXPECT_EQ(manager_->Entries.back()->Frame, nullptr);
    manager_->Remove(app.get());
}

TEST(DestroyCountedPtrVector, ReleasesEveryElementInOrderAndFreesTheStorage) {
    std::vector<int> destroyed;
    struct Tracked {
        std::vector<int>* log;
        int id;
        ~Tracked() { log->push_back(id); }
    };
    // Elements 0 and 2 are held only by the vector, element 1 is shared with kept, and the pushed
    // element wraps an object attached with false, so not owned; only 0 and 2 are destroyed, in
    // index order, and the vector ends empty with no capacity while kept still reaches element 1.
    std::vector<KTL::counted_ptr<Tracked>> vector(3);
    for (int i = 0; i < 3; ++i) vector[static_cast<std::size_t>(i)].attach(new Tracked{&destroyed, i});
    KTL::counted_ptr<Tracked> kept = vector[1];
    KTL::counted_ptr<Tracked> borrowed;
    Tracked notOwned{&destroyed, 9};
    borrowed.attach(&notOwned, false);
    vector.push_back(borrowed);
    DestroyCountedPtrVector(vector);
    EXPECT_EQ(destroyed, (std::vector<int>{0, 2}));  // 1 is still held, 9 was never owned
    EXPECT_TRUE(vector.empty());
    EXPECT_EQ(vector.capacity(), 0u);
    EXPECT_EQ(kept->id, 1);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
