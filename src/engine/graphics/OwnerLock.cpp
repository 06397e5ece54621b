/*
 * A recursive lock whose holder, count and active flag sit behind a mutex taken briefly by each
 * call, while waiting threads sleep on a condition variable. The result of Acquire must be handed
 * to Release, which undoes nothing but S_OK.
 */
#include "engine/graphics/OwnerLock.h"

#include "platform/os/Process.h"

namespace talvenia::engine {

void COwnerLock::ActivateHeld() {
    std::lock_guard<std::mutex> g(m_);
    active_ = true;
    count_ = 1;
    holder_ = os::GetCurrentThreadId();
}

void COwnerLock::Deactivate() {
    std::lock_guard<std::mutex> g(m_);
    active_ = false;
    count_ = 0;
    holder_ = 0xFFFFFFFF;
    free_.notify_all();
}

bool COwnerLock::IsActive() const {
    std::lock_guard<std::mutex> g(m_);
    return active_;
}

HRESULT COwnerLock::Acquire() {
    const std::uint32_t self = os::GetCurrentThreadId();
    std::unique_lock<std::mutex> g(m_);
    if (!active_)
        return S_FALSE;
    if (count_ > 0 && holder_ == self) {
        ++count_;
        return S_OK;
    }
    // Deactivate also ends this wait, so the active flag has to be read again before taking
    // ownership.
    free_.wait(g, [&] { return !active_ || count_ == 0; });
    if (!active_)
        return S_FALSE;
    holder_ = self;
    count_ = 1;
    return S_OK;
}

void COwnerLock::Release(HRESULT acquired) {
    if (acquired != S_OK)
        return;
    std::lock_guard<std::mutex> g(m_);
    // Deactivate may have cleared the count under the holder; its late Release must then leave the
    // count at 0.
    if (!active_ || count_ == 0 || holder_ != os::GetCurrentThreadId())
        return;
    if (--count_ == 0) {
        holder_ = 0xFFFFFFFF;
        free_.notify_one();
    }
}

std::uint32_t COwnerLock::Count() const {
    std::lock_guard<std::mutex> g(m_);
    return count_;
}

std::uint32_t COwnerLock::Holder() const {
    std::lock_guard<std::mutex> g(m_);
    return holder_;
}

}  // namespace talvenia::engine
