#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quorvane {

// An event that stays set until cleared; waiting on a set event returns at once.
class ManualResetEvent {
public:
    void set() {
        {
            std::lock_guard lock(_mutex);
            _set = true;
        }
        _changed.notify_all();
    }

    void clear() {
        std::lock_guard lock(_mutex);
        _set = false;
    }

    // True when the event was set within the time-out.
    bool wait_for(std::chrono::steady_clock::duration timeout) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, timeout, [this] { return _set; });
    }

private:
    std::mutex _mutex;
    std::condition_variable _changed;
    bool _set = false;
};

}  // namespace quorvane
