#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <chrono>
#include <thread>
#include <vector>

#include "effects/catalogue.hpp"
#include "effects/effect_manager.hpp"

namespace quorvane {
namespace {

// A scripted stand-in for the effect library. Every build gets a serial
// number; its frames read "<name>#<serial>:<frame>". Builds after the first
// `free_builds` wait until the test releases them, one serial at a time.
// Workers are never joined, so the builder and every source it makes keep
// the library alive.
class ScriptedLibrary : public std::enable_shared_from_this<ScriptedLibrary> {
public:
    struct Options {
        int frames = 3;
        int free_builds = 1;           // builds that never wait (the constructor's)
        bool fail_gated_builds = false;  // released builds throw instead
        int throw_at_frame = -1;
    };

    explicit ScriptedLibrary(Options options) : _options(options) {}

    EffectBuilder builder() {
        return [self = shared_from_this()](std::string_view name, std::string_view, int, int, std::uint64_t) {
            return self->build(std::string(name));
        };
    }

    // Lets build `serial` finish (serials count from 0 in the order builds start).
    void release(int serial) {
        std::lock_guard lock(_mutex);
        _released.push_back(serial);
        _changed.notify_all();
    }

    void wait_until_started(int count) {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return _started >= count; });
    }

    void wait_until_handed_sources_destroyed(int count) {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return _destroyed >= count; });
    }

    void wait_until_finished(int count) {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [&] { return _finished >= count; });
    }

    std::vector<std::string> built_names() {
        std::lock_guard lock(_mutex);
        return _names;
    }

private:
    class Source final : public FrameSource {
    public:
        Source(std::shared_ptr<ScriptedLibrary> library, std::string label)
            : _library(std::move(library)), _label(std::move(label)) {}
        ~Source() override { _library->source_destroyed(); }
        std::optional<std::string> next_frame() override {
            if (_next == _library->_options.throw_at_frame) throw std::runtime_error("effect failed");
            if (_next >= _library->_options.frames) return std::nullopt;
            return _label + ":" + std::to_string(_next++);
        }

    private:
        std::shared_ptr<ScriptedLibrary> _library;
        std::string _label;
        int _next = 0;
    };

    std::unique_ptr<FrameSource> build(const std::string& name) {
        std::unique_lock lock(_mutex);
        const int serial = _started++;
        _names.push_back(name);
        _changed.notify_all();
        if (serial >= _options.free_builds) {
            _changed.wait(lock, [&] { return std::ranges::count(_released, serial) > 0; });
            ++_finished;
            _changed.notify_all();
            if (_options.fail_gated_builds) throw std::runtime_error("build failed");
        }
        return std::make_unique<Source>(shared_from_this(), name + "#" + std::to_string(serial));
    }

    void source_destroyed() {
        std::lock_guard lock(_mutex);
        ++_destroyed;
        _changed.notify_all();
    }

    Options _options;
    std::mutex _mutex;
    std::condition_variable _changed;
    int _started = 0;
    int _finished = 0;  // gated builds that were released
    int _destroyed = 0;
    std::vector<int> _released;
    std::vector<std::string> _names;
};

// Plays the current effect to its end and returns its frames.
std::vector<std::string> drain(EffectManager& manager) {
    std::vector<std::string> frames;
    while (auto frame = manager.get_next_frame()) frames.push_back(*frame);
    return frames;
}

// The build label ("Rain#2") of the effect that plays now.
std::string playing_label(EffectManager& manager) {
    auto frame = manager.get_next_frame();
    if (!frame) return "";
    return frame->substr(0, frame->find(':'));
}

const std::vector<std::string> three{"Matrix", "Rain", "Decrypt"};

// The lines an EffectFailureLog writes, kept instead of going to the log
// file. Workers may outlive a test, so the log shares the lines.
class LoggedLines {
public:
    std::shared_ptr<EffectFailureLog> log() {
        return std::make_shared<EffectFailureLog>([kept = _kept](std::string_view line) {
            std::lock_guard lock(kept->mutex);
            kept->lines.emplace_back(line);
        });
    }
    std::vector<std::string> lines() {
        std::lock_guard lock(_kept->mutex);
        return _kept->lines;
    }

private:
    struct Kept {
        std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<Kept> _kept = std::make_shared<Kept>();
};

// The library keeps its catalogue in code-point order (its tests check that);
// the catalogue here passes it on as it is.
TEST(EffectCatalogue, NamesAreTheLibrarysInItsOrder) {
    const auto names = get_available_effect_names();
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(std::ranges::equal(names, textfx::effect_names()));
    for (const auto& name : names) EXPECT_TRUE(AVAILABLE_EFFECTS.contains(name)) << name;
    EXPECT_EQ(FALLBACK_EFFECTS, three);
    for (const auto& name : FALLBACK_EFFECTS) EXPECT_TRUE(AVAILABLE_EFFECTS.contains(name)) << "fallback " << name;
    EXPECT_FALSE(AVAILABLE_EFFECTS.contains("matrix"));
    EXPECT_THROW((void)AVAILABLE_EFFECTS.build("NoSuchEffect", "A", 10, 5, 1), std::invalid_argument);
}

TEST(EffectManager, KeepsOnlyCatalogueNamesAndFallsBack) {
    struct Case {
        std::vector<std::string> given;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {{"Matrix", "NotAnEffect", "Rain"}, {"Matrix", "Rain"}},
        {{}, three},
        {{"matrix", "RAIN"}, three},
        {{"Rain", "Rain"}, {"Rain", "Rain"}},
    };
    for (const auto& c : cases) {
        auto library = std::make_shared<ScriptedLibrary>(ScriptedLibrary::Options{.free_builds = 100});
        EffectManager manager("A", c.given, 10, 5, 0, library->builder());
        EXPECT_EQ(manager.enabled_effects(), c.expected);
        EXPECT_EQ(library->built_names().front(), c.expected.front());
    }
}

TEST(EffectManager, StartIndexWrapsAsAFloorRemainder) {
    const std::vector<std::pair<long long, std::string>> cases{
        {7, "Rain"}, {-1, "Decrypt"}, {0, "Matrix"}, {-3, "Matrix"}, {-4, "Decrypt"}, {3000000000LL, "Matrix"}};
    for (const auto& [start, name] : cases) {
        auto library = std::make_shared<ScriptedLibrary>(ScriptedLibrary::Options{.free_builds = 100});
        EffectManager manager("A", three, 10, 5, start, library->builder());
        EXPECT_EQ(manager.get_current_effect_name(), name) << start;
        EXPECT_EQ(library->built_names().front(), name) << "the first build runs on the calling thread";
    }
}

TEST(EffectManager, WithoutStartIndexEveryPositionCanComeFirst) {
    std::map<std::string, int> seen;
    for (int i = 0; i < 150; ++i) {
        auto library = std::make_shared<ScriptedLibrary>(ScriptedLibrary::Options{.free_builds = 100});
        EffectManager manager("A", three, 10, 5, std::nullopt, library->builder());
        ++seen[manager.get_current_effect_name()];
        library->wait_until_started(2);  // let the worker finish before the library goes
    }
    EXPECT_EQ(seen.size(), 3u);
    for (const auto& [name, count] : seen) EXPECT_GT(count, 15) << name;
}

TEST(EffectManager, SwitchPlaysThePreparedEffectFromItsStart) {
    auto library = std::make_shared<ScriptedLibrary>(ScriptedLibrary::Options{.frames = 2, .free_builds = 100});
    EffectManager manager("A", {"Rain", "Rain"}, 10, 5, 0, library->builder());
    EXPECT_EQ(drain(manager), (std::vector<std::string>{"Rain#0:0", "Rain#0:1"}));
    EXPECT_EQ(manager.get_next_frame(), std::nullopt) << "an ended effect stays ended";
    library->wait_until_started(2);
    manager.switch_to_next_effect();
    EXPECT_EQ(drain(manager), (std::vector<std::string>{"Rain#1:0", "Rain#1:1"}));
}

TEST(EffectManager, OneEffectIsBuiltAfreshForEverySwitch) {
    auto library = std::make_shared<ScriptedLibrary>(ScriptedLibrary::Options{.frames = 1, .free_builds = 100});
    EffectManager manager("A", {"Matrix"}, 10, 5, 0, library->builder());
    for (int round = 1; round <= 3; ++round) {
        drain(manager);
        library->wait_until_started(round + 1);
        manager.switch_to_next_effect();
        EXPECT_EQ(manager.get_next_frame(), "Matrix#" + std::to_string(round) + ":0");
    }
}

TEST(EffectManager, NothingPreparedKeepsTheEndedEffectUntilAWorkerHandsOver) {
    auto library = std::make_shared<ScriptedLibrary>(ScriptedLibrary::Options{.frames = 1});
    EffectManager manager("A", three, 10, 5, 0, library->builder());
    drain(manager);
    manager.switch_to_next_effect();  // waits about 0.1 s and finds nothing
    EXPECT_EQ(manager.get_next_frame(), std::nullopt);
    EXPECT_EQ(manager.get_current_effect_name(), "Matrix");
    library->wait_until_started(3);  // that switch started a second worker
    library->release(2);
    library->release(1);
    library->wait_until_handed_sources_destroyed(1);  // the earlier hand-over replaced and dropped
    manager.switch_to_next_effect();
    EXPECT_NE(manager.get_current_effect_name(), "Matrix");
}

TEST(EffectManager, LastHandOverBeforeTheSwitchWins) {
    auto library = std::make_shared<ScriptedLibrary>(ScriptedLibrary::Options{.frames = 1});
    EffectManager manager("A", three, 10, 5, 0, library->builder());
    drain(manager);
    manager.switch_to_next_effect();  // nothing yet: a second worker starts beside the first
    library->wait_until_started(3);
    library->release(2);  // the newer worker hands over first
    library->wait_until_finished(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // its hand-over follows the build at once
    library->release(1);  // the older one hands over last and replaces it
    library->wait_until_handed_sources_destroyed(2);  // the played #0 and the replaced #2
    manager.switch_to_next_effect();
    const std::string label = playing_label(manager);
    EXPECT_EQ(label.substr(label.find('#')), "#1");
}

TEST(EffectManager, FailedBuildEndsOnlyItsWorker) {
    auto library = std::make_shared<ScriptedLibrary>(ScriptedLibrary::Options{.frames = 1, .fail_gated_builds = true});
    LoggedLines logged;
    EffectManager manager("A", {"Rain"}, 10, 5, 0, library->builder(), logged.log());
    drain(manager);
    library->release(1);
    manager.switch_to_next_effect();
    EXPECT_EQ(manager.get_next_frame(), std::nullopt);
    EXPECT_EQ(manager.get_current_effect_name(), "Rain");
    library->wait_until_started(3);
    library->release(2);
    manager.switch_to_next_effect();  // still usable, still nothing prepared
    EXPECT_EQ(manager.get_next_frame(), std::nullopt);
    library->wait_until_started(4);
    library->release(3);
    library->wait_until_finished(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // its report follows the failure at once
    EXPECT_EQ(logged.lines(), std::vector<std::string>{"Effect Rain failed: build failed"})
        << "three failed builds of one effect, one line";
}

TEST(EffectManager, FailingFrameCountsAsTheEndAndIsLoggedOncePerEffect) {
    auto library = std::make_shared<ScriptedLibrary>(ScriptedLibrary::Options{.frames = 5, .free_builds = 100, .throw_at_frame = 1});
    LoggedLines logged;
    const auto log = logged.log();  // one run's log, shared by its managers
    EffectManager manager("A", three, 10, 5, 0, library->builder(), log);
    EXPECT_EQ(manager.get_next_frame(), "Matrix#0:0");
    EXPECT_EQ(manager.get_next_frame(), std::nullopt);
    EXPECT_EQ(manager.get_next_frame(), std::nullopt);
    EffectManager other_monitor("A", three, 10, 5, 0, library->builder(), log);
    EXPECT_EQ(other_monitor.get_current_effect_name(), "Matrix");
    EXPECT_NE(other_monitor.get_next_frame(), std::nullopt);
    EXPECT_EQ(other_monitor.get_next_frame(), std::nullopt);
    EXPECT_EQ(logged.lines(), std::vector<std::string>{"Effect Matrix failed: effect failed"});
    library->wait_until_started(4);
}

TEST(EffectManager, EmptyFrameIsAFrame) {
    class EmptyFrames final : public FrameSource {
    public:
        std::optional<std::string> next_frame() override {
            return _left-- > 0 ? std::optional<std::string>("") : std::nullopt;
        }

    private:
        int _left = 2;
    };
    EffectManager manager("A", three, 10, 5, 0,
                          [](auto...) -> std::unique_ptr<FrameSource> { return std::make_unique<EmptyFrames>(); });
    EXPECT_EQ(manager.get_next_frame(), "");
    EXPECT_EQ(manager.get_next_frame(), "");
    EXPECT_EQ(manager.get_next_frame(), std::nullopt);
}

TEST(EffectManager, WorkerOutlivingItsManagerHandsOverSafely) {
    auto library = std::make_shared<ScriptedLibrary>(ScriptedLibrary::Options{.frames = 1});
    {
        EffectManager manager("A", three, 10, 5, 0, library->builder());
        library->wait_until_started(2);
    }  // the manager is gone; its worker is still building
    library->release(1);
    // The first effect died with the manager; the worker's effect dies with
    // the abandoned state once the worker lets go of it.
    library->wait_until_handed_sources_destroyed(2);
}

}  // namespace
}  // namespace quorvane
