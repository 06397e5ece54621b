/*
 * Runs a voice's play body on its own thread and lets the owner poll or wait for the end. The end
 * travels through a shared State: the thread sets done under the lock and then notifies, and
 * IsRunning and Wait read it there. Start joins an earlier thread first, so one object can serve
 * play after play.
 */
#include "lib/sound/PlayThread.h"

#include <atomic>
#include <chrono>
#include <system_error>

namespace talvenia::lib {
namespace {

std::atomic<bool> g_failStarts{false};

}  // namespace

void SetPlayThreadStartFailure(bool fail) {
    g_failStarts = fail;
}

CPlayThread::~CPlayThread() {
    Close();
}

bool CPlayThread::Start(std::function<void()> body) {
    Close();
    if (g_failStarts)
        return false;
    // The lambda keeps its own reference to the state, so the mutex and condition live until its
    // notify_all has returned.
    auto state = std::make_shared<State>();
    try {
        thread_ = std::thread([state, body = std::move(body)] {
            body();
            {
                std::lock_guard guard(state->lock);
                state->done = true;
            }
            state->ended.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    state_ = std::move(state);
    return true;
}

bool CPlayThread::IsRunning() const {
    if (!thread_.joinable() || state_ == nullptr)
        return false;
    std::lock_guard guard(state_->lock);
    return !state_->done;
}

std::uint32_t CPlayThread::Wait(std::uint32_t milliseconds) {
    if (!thread_.joinable() || state_ == nullptr)
        return kWaitObject0;
    {
        std::unique_lock lock(state_->lock);
        const auto done = [this] { return state_->done; };
        if (milliseconds == kWaitForever)
            state_->ended.wait(lock, done);
        else if (!state_->ended.wait_for(lock, std::chrono::milliseconds(milliseconds), done))
            return kWaitTimedOut;
    }
    // The body has returned by now, so this join is short; a later Wait finds no joinable thread
    // and gives kWaitObject0 at once.
    thread_.join();
    return kWaitObject0;
}

void CPlayThread::Close() {
    if (thread_.joinable())
        thread_.join();
    state_.reset();
}

}  // namespace talvenia::lib
