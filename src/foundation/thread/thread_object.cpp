#include "foundation/thread/thread_object.h"

#include "foundation/ktl/exception.h"
#include "foundation/thread/thread_registry.h"
#include "platform/kernel/kernel_wait.h"
#include "platform/kernel/thread.h"

namespace tobikumoGameSDK3rd {

KTL::thread_local_map<CThreadObject*>& GetCurrentThreadStore() {
    static KTL::thread_local_map<CThreadObject*> store;
    return store;
}

CThreadObject::~CThreadObject() noexcept(false) { StopAndWait(); }

int CThreadObject::CreateThreadWithCallback(const KTL::counted_ptr<KTL::function_callback>& callback) {
    // The previous run goes first: its end releases the stored callback, and
    // must not release the one given here.
    StopAndWait();
    SetCallback(callback);
    return CreateThread();
}

void CThreadObject::SetCallback(const KTL::counted_ptr<KTL::function_callback>& callback) {
    CScopedLock guard(objectLock_);
    callback_ = callback;
}

int CThreadObject::CreateThread() {
    for (;;) {
        // A previous run is joined before the object lock is taken: its thread
        // needs that lock for its closing stop request.
        const int joined = StopAndWait();
        CScopedLock guard(objectLock_);
        platform::HANDLE previous = handle_.load();
        if (previous != nullptr) {
            if (joined != 2) continue;  // another caller started a run meanwhile: join that one too
            // Restarted from its own body: this thread cannot join itself, and
            // runs on detached.
            handle_.store(nullptr);
            platform::CloseHandle(previous);
        }

        ResetEvents();
        joinable_ = true;
        unsigned id = 0;
        const std::uintptr_t handle = platform::_beginthreadex(nullptr, stackSize_, ThreadMain, this, 0, &id);
        if (handle == 0) {
            joinable_ = false;
            threadId_.store(kNoThread);
            return -1;
        }
        threadId_.store(id);
        handle_.store(reinterpret_cast<platform::HANDLE>(handle));
        return startEvent_.Wait(0xFFFFFFFFu) == 0 ? 0 : 2;
    }
}

unsigned CThreadObject::ThreadMain(void* argument) {
    auto* self = static_cast<CThreadObject*>(argument);
    self->threadId_.store(platform::GetCurrentThreadId());
    CThreadRegistry::GetInstance()->Add(self);
    // Read without the object lock: CreateThread holds it until the start
    // event below, so nobody can change the callback meanwhile.
    KTL::counted_ptr<KTL::function_callback> callback = self->callback_;
    self->runningEvent_.Set();
    self->startEvent_.Set();
    {
        // CreateThread records the handle under this lock before it waits for
        // the start: once through here, the body sees the object as started.
        CScopedLock guard(self->objectLock_);
    }
    GetCurrentThreadStore().set(self);

    try {
        if (callback.get() != nullptr) {
            callback.checked_get(0)->run();
            CScopedLock guard(self->objectLock_);
            // Only the callback this run took: a new one stored meanwhile stays.
            if (self->callback_.get() == callback.get()) self->callback_.release();
        } else {
            self->ThreadProc();
        }
    } catch (const KTL::CException&) {
        // An interrupt (or other misuse report) that the body let through ends
        // the body; the thread still unregisters, so nobody waits for it in vain.
    }

    GetCurrentThreadStore().clear_current();
    self->RequestStop();
    CThreadRegistry::GetInstance()->Remove(self);  // the last use of the object
    return 0;
}

int CThreadObject::StopAndWait() {
    CScopedLock guard(objectLock_);
    RequestStop();
    platform::HANDLE handle = handle_.load();
    if (handle == nullptr) return 0;
    if (GetThreadId() == platform::GetCurrentThreadId()) return 2;
    handle_.store(nullptr);
    threadId_.store(kNoThread);
    if (joinable_) {
        guard.Leave();
        const platform::DWORD waited = platform::WaitForSingleObject(handle, 0xFFFFFFFFu);
        guard.Enter();
        if (waited != platform::WAIT_OBJECT_0) {
            // The handle is out of the object already; closing it lets the
            // thread run to its end detached instead of leaking it.
            platform::CloseHandle(handle);
            return 1;
        }
    }
    platform::CloseHandle(handle);
    return 0;
}

int CThreadObject::RunOnCurrentThread() {
    StopAndWait();
    {
        CScopedLock guard(objectLock_);
        ResetEvents();
    }
    threadId_.store(platform::GetCurrentThreadId());
    CThreadRegistry::GetInstance()->Add(this);
    runningEvent_.Set();
    ThreadProc();
    runningEvent_.Reset();
    CThreadRegistry::GetInstance()->Remove(this);
    threadId_.store(kNoThread);
    return 0;
}

void CThreadObject::ResetEvents() {
    stopEvent_.Reset();
    startEvent_.Reset();
    interruptEvent_.Reset();
    runningEvent_.Reset();
    joinable_ = false;
}

bool CThreadObject::IsStarted() { return runningEvent_.IsSignaled(); }

bool CThreadObject::IsValid() { return !stopEvent_.IsSignaled(); }

void CThreadObject::RequestStop() {
    CScopedLock objectGuard(objectLock_);
    CScopedLock monitorGuard(monitor_);
    monitor_.NotifyThread(GetThreadId());
    stopEvent_.Set();
}

int CThreadObject::Wait(platform::DWORD ms) {
    if (ClearInterrupted()) throw KTL::CInterruptedException();
    return monitor_.Wait(ms);
}

bool CThreadObject::Sleep(platform::DWORD ms) {
    if (ClearInterrupted()) throw KTL::CInterruptedException();
    platform::HANDLE handles[2] = {stopEvent_.GetHandle(), interruptEvent_.GetHandle()};
    const platform::DWORD waited = platform::WaitForMultipleObjects(2, handles, platform::FALSE, ms);
    if (ClearInterrupted()) throw KTL::CInterruptedException();
    return waited != platform::WAIT_TIMEOUT;
}

void CThreadObject::Notify() { monitor_.Notify(); }

void CThreadObject::NotifyAll() { monitor_.NotifyAll(); }

void CThreadObject::Interrupt() {
    CScopedLock guard(monitor_);
    monitor_.RemoveWaiter(GetThreadId());
    interruptEvent_.Set();
}

bool CThreadObject::IsInterrupted() { return interruptEvent_.IsSignaled(); }

bool CThreadObject::ClearInterrupted() {
    CScopedLock guard(monitor_);
    const bool interrupted = interruptEvent_.IsSignaled();
    interruptEvent_.Reset();
    return interrupted;
}

}  // namespace tobikumoGameSDK3rd
