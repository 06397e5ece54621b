#pragma once
// The recursive owner lock of every object the main thread and the worker
// share (the graphics object, each texture, each surface): the holding thread
// may take it again (counted); any other thread waits until the count is
// back at 0. The lock is inactive (taking it does nothing) until Activate
// and after Deactivate, which is how an object behaves before its creation.
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "lib/base/HResult.h"

namespace talvenia::engine {

class COwnerLock {
public:
    // Makes the lock active, held once by the calling thread.
    void ActivateHeld();
    // Makes the lock inactive; the holder and count are cleared.
    void Deactivate();
    bool IsActive() const;

    // Takes the lock (or nothing when inactive). Returns S_OK when counted,
    // S_FALSE when inactive; a failure would be the wait's error.
    HRESULT Acquire();
    void Release(HRESULT acquired);

    std::uint32_t Count() const;
    std::uint32_t Holder() const;  // 0xFFFFFFFF when free

private:
    mutable std::mutex m_;
    std::condition_variable free_;
    bool active_ = false;
    std::uint32_t count_ = 0;
    std::uint32_t holder_ = 0xFFFFFFFF;
};

// Holds an owner lock for a scope. Operations check Failed(scope.Result())
// before touching anything: a failed wait fails the operation.
class COwnerScope {
public:
    explicit COwnerScope(COwnerLock& lock) : lock_(lock), hr_(lock.Acquire()) {}
    ~COwnerScope() { lock_.Release(hr_); }
    COwnerScope(const COwnerScope&) = delete;
    COwnerScope& operator=(const COwnerScope&) = delete;
    HRESULT Result() const { return hr_; }

private:
    COwnerLock& lock_;
    HRESULT hr_;
};

}  // namespace talvenia::engine
