/*
 * Checks which SDL events let the screensaver keep running and which end it. Batches of events go
 * through events_allow_running together with an optional reference position that the caller keeps
 * between calls, and a callback supplies the mouse position for each motion event that is judged.
 * The table covers the verdicts; the two tests after it check what happens to the reference and
 * the callback.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "screensaver/exit_rules.hpp"

namespace quorvane {
namespace {

SDL_Event event_of(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// One batch of events, with the mouse position the display library holds
// when each motion event is judged.
struct Step {
    Uint32 type;
    MousePosition mouse{};
};

// The batches of one case share one reference, so motion can add up across them. keeps_running is
// the verdict of the last batch judged.
struct RuleCase {
    std::string name;
    std::vector<std::vector<Step>> batches;  // judged one after another
    bool keeps_running;
};

TEST(ExitRules, JudgeEventBatches) {
    const MousePosition origin{100, 100};
    // The threshold counts per axis and must be exceeded: (90, 110) is about 14 pixels from the
    // origin but 10 on each axis, so it passes, while 11 on one axis ends the run. The slow creep
    // moves 4 pixels a batch and fails at 112, 12 from the reference. In the last case (109, 91)
    // to (91, 109) is a jump of 18, yet each point is 9 from the reference.
    const std::vector<RuleCase> cases{
        {"no events", {{}}, true},
        {"quit", {{{SDL_QUIT}}}, false},
        {"key down", {{{SDL_KEYDOWN}}}, false},
        {"key up", {{{SDL_KEYUP}}}, true},
        {"button down", {{{SDL_MOUSEBUTTONDOWN}}}, false},
        {"button up", {{{SDL_MOUSEBUTTONUP}}}, true},
        {"window event", {{{SDL_WINDOWEVENT}}}, true},
        {"wheel", {{{SDL_MOUSEWHEEL}}}, false},
        {"first motion only sets the reference, however far",
         {{{SDL_MOUSEMOTION, {5000, -300}}}}, true},
        {"10 pixels on one axis", {{{SDL_MOUSEMOTION, origin}, {SDL_MOUSEMOTION, {110, 100}}}}, true},
        {"10 pixels diagonally", {{{SDL_MOUSEMOTION, origin}, {SDL_MOUSEMOTION, {90, 110}}}}, true},
        {"11 pixels right", {{{SDL_MOUSEMOTION, origin}, {SDL_MOUSEMOTION, {111, 100}}}}, false},
        {"11 pixels up", {{{SDL_MOUSEMOTION, origin}, {SDL_MOUSEMOTION, {100, 89}}}}, false},
        {"slow creep over several batches",
         {{{SDL_MOUSEMOTION, origin}},
          {{SDL_MOUSEMOTION, {104, 100}}},
          {{SDL_MOUSEMOTION, {108, 100}}},
          {{SDL_MOUSEMOTION, {112, 100}}}},
         false},
        {"creep back and forth within the threshold",
         {{{SDL_MOUSEMOTION, origin}, {SDL_MOUSEMOTION, {109, 91}}},
          {{SDL_MOUSEMOTION, {91, 109}}, {SDL_MOUSEMOTION, {100, 100}}}},
         true},
    };
    for (const auto& c : cases) {
        std::optional<MousePosition> reference;
        bool running = true;
        for (const auto& steps : c.batches) {
            std::vector<SDL_Event> batch;
            std::vector<MousePosition> positions;
            for (const auto& s : steps) {
                batch.push_back(event_of(s.type));
                if (s.type == SDL_MOUSEMOTION) positions.push_back(s.mouse);
            }
            std::size_t next_position = 0;
            // The positions hold one entry per motion event, so at() throws and fails the test if
            // the callback is asked more often than that.
            running = events_allow_running(batch, reference, 10, [&] { return positions.at(next_position++); });
            if (!running) break;
        }
        EXPECT_EQ(running, c.keeps_running) << c.name;
    }
}

TEST(ExitRules, ExitEventDropsTheRestOfItsBatch) {
    std::optional<MousePosition> reference;
    int asked = 0;
    const std::vector<SDL_Event> batch{event_of(SDL_KEYDOWN), event_of(SDL_MOUSEMOTION)};
    EXPECT_FALSE(events_allow_running(batch, reference, 10, [&] {
        ++asked;
        return MousePosition{1, 1};
    }));
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(reference.has_value());
}

TEST(ExitRules, ReferenceIsSetOnceAndNeverMoves) {
    std::optional<MousePosition> reference;
    const std::vector<SDL_Event> motion{event_of(SDL_MOUSEMOTION)};
    ASSERT_TRUE(events_allow_running(motion, reference, 10, [] { return MousePosition{50, 60}; }));
    ASSERT_TRUE(events_allow_running(motion, reference, 10, [] { return MousePosition{58, 52}; }));
    EXPECT_EQ(reference, (MousePosition{50, 60}));
}

}  // namespace
}  // namespace quorvane
