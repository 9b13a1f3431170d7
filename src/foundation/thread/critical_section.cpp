#include "foundation/thread/critical_section.h"

#include "foundation/ktl/exception.h"
#include "foundation/sjis_messages.h"
#include "platform/kernel/thread.h"

namespace tobikumoGameSDK3rd {

CCriticalSection::CCriticalSection() { platform::InitializeCriticalSection(&section_); }

CCriticalSection::~CCriticalSection() noexcept(false) {
    const bool entered = enterCount_ != 0;
    platform::DeleteCriticalSection(&section_);
    if (entered) throw KTL::CRuntimeException(sjis::kDestroyedWhileEntered);
}

int CCriticalSection::Enter() {
    platform::EnterCriticalSection(&section_);
    owner_.store(platform::GetCurrentThreadId());
    return ++enterCount_;
}

void CCriticalSection::Leave() {
    // Only the holder may leave: a count of 0, or a count that belongs to
    // another thread, is a misuse by the caller and must not unlock anything.
    if (!IsLockedByCurrentThread() || enterCount_ == 0) throw KTL::CRuntimeException(sjis::kLeaveWithoutEnter);
    if (--enterCount_ == 0) owner_.store(kNoOwner);
    platform::LeaveCriticalSection(&section_);
}

bool CCriticalSection::IsLockedByCurrentThread() { return owner_.load() == platform::GetCurrentThreadId(); }

CScopedLock::CScopedLock(CLockBase& lock) : lock_(&lock) { Enter(); }

CScopedLock::CScopedLock(CLockBase* lock) : lock_(lock) { Enter(); }

CScopedLock::~CScopedLock() {
    while (count_ > 0) Leave();
}

void CScopedLock::Enter() {
    if (lock_ == nullptr) return;
    lock_->Enter();
    ++count_;
}

void CScopedLock::Leave() {
    if (count_ == 0) return;
    --count_;
    lock_->Leave();
}

}  // namespace tobikumoGameSDK3rd
