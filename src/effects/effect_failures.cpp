/*
 * Writes a line for the first failure of each effect name and drops repeats, using a set of names
 * guarded by a mutex.
 */
#include "effects/effect_failures.hpp"

#include <utility>

#include "common/log_file.hpp"

namespace quorvane {

EffectFailureLog::EffectFailureLog(Writer write) : _write(std::move(write)) {}

void EffectFailureLog::report(std::string_view effect, std::string_view reason) {
    {
        std::lock_guard lock(_mutex);
        // The name is recorded before the line is written, so a write that throws is not tried
        // again for that effect. The lock ends here, so writers can run concurrently.
        if (!_reported.emplace(effect).second) return;
    }
    const std::string line = "Effect " + std::string(effect) + " failed: " + std::string(reason);
    if (_write) {
        _write(line);
    } else {
        append_to_log(line);
    }
}

void EffectFailureLog::report_current_exception(std::string_view effect) noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& error) {
            report(effect, error.what());
        } catch (...) {
            report(effect, "unknown error");
        }
    } catch (...) {
        // A log that cannot be written must not stop the run.
    }
}

}  // namespace quorvane
