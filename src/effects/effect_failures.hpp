#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace quorvane {

// Where an effect that throws or fails to build leaves its trace: one line,
// "Effect NAME failed: REASON", in the log file, once per effect however
// often it fails, while the run goes on without it. One log serves all the
// effect managers of a run and their workers, from any thread.
class EffectFailureLog {
public:
    using Writer = std::function<void(std::string_view line)>;

    // Writes to the program's log file, or hands the lines to `write`.
    explicit EffectFailureLog(Writer write = {});

    // Logs the failure of `effect` unless it has been logged before.
    void report(std::string_view effect, std::string_view reason);

    // Logs the exception being handled (call from inside a catch block);
    // never fails.
    void report_current_exception(std::string_view effect) noexcept;

private:
    Writer _write;
    std::mutex _mutex;
    std::set<std::string, std::less<>> _reported;
};

}  // namespace quorvane
