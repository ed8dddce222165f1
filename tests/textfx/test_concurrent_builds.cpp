// Effects are built on worker threads while the main thread plays others:
// building and playing several at once must give exactly what one at a time
// gives, with nothing shared between them.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <textfx/textfx.hpp>

namespace {

constexpr int COLUMNS = 60;
constexpr int ROWS = 16;
constexpr std::size_t FRAMES = 240;
const std::string ART = "QUORVANE\n ascii art\n\u2588\u2588\u2557";

// A digest of the effect's first frames.
std::size_t play(std::string_view name, std::uint64_t seed) {
    auto effect = textfx::make_effect(name, ART, COLUMNS, ROWS, seed);
    std::size_t digest = 0;
    for (std::size_t i = 0; i < FRAMES; ++i) {
        const auto frame = effect->next_frame();
        if (!frame) break;
        digest = digest * 1000003u ^ std::hash<std::string>{}(*frame);
    }
    return digest;
}

TEST(ConcurrentBuilds, GiveTheSameFramesAsOneAtATime) {
    struct Job {
        std::string name;
        std::uint64_t seed;
        std::size_t alone = 0;
        std::size_t together = 0;
    };
    std::vector<Job> jobs;
    for (std::string_view name : textfx::effect_names()) {
        for (std::uint64_t seed : {1u, 2u}) jobs.push_back({std::string(name), seed});
    }
    for (Job& job : jobs) job.alone = play(job.name, job.seed);

    std::vector<std::thread> threads;
    for (Job& job : jobs) threads.emplace_back([&job] { job.together = play(job.name, job.seed); });
    for (std::thread& thread : threads) thread.join();

    for (const Job& job : jobs) EXPECT_EQ(job.together, job.alone) << job.name << " seed " << job.seed;
}

}  // namespace
