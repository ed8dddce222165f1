// Every registered effect, on the canvases the program uses and on awkward
// input: it ends, it starts and ends with exactly the art at home, every
// frame is in the frame grammar with glyphs the packaged font draws, and a
// seed always gives the same frames.

#include <gtest/gtest.h>

#include <textfx/textfx.hpp>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "textfx/art_at_home.hpp"
#include "textfx/frame_grid.hpp"
#include "textfx/glyph_coverage.hpp"

#include "block_letters/default_banner.hpp"

namespace {

using frame_test::Grid;
using frame_test::expected_art;
using frame_test::symbols_only;

const std::string& BANNER = quorvane::DEFAULT_ASCII_ART;

struct Input {
    std::string name;
    std::string art;
    int columns;
    int rows;
    // Check the grammar of every n-th frame (the first and last always).
    int sample_every = 1;
    bool check_repeatable = false;
};

std::vector<Input> inputs() {
    return {
        {"BannerSmall", BANNER, 80, 20, 1, true},
        {"Banner1080p", BANNER, 174, 51, 5, true},
        {"Banner4K", BANNER, 349, 102, 50, false},
        {"Empty", "", 30, 10},
        {"OnlyBlanks", "   \n \t \n", 30, 10},
        {"ZeroColumns", BANNER, 0, 10},
        {"ZeroRows", BANNER, 30, 0},
        {"OneByOne", BANNER, 1, 1},
        {"OneCharacter", "X", 30, 10},
        {"LargerThanCanvas", BANNER, 20, 3},
        {"TabsAndCarriageReturns", "A\tB\r\nC\rD\t\t\n\tE", 30, 10},
        {"LongLine", std::string(5000, '#') + "\nshort", 60, 10, 3},
        {"BeyondTheBasicPlane", "\xF0\x9F\x98\x80 a \xF0\x9D\x94\xB8\nz", 30, 10},
        {"WideAndAccented", "\xE6\x97\xA5\xE6\x9C\xAC Ünïcödé ═║\n\xE2\x94\x80", 30, 10},
        {"MalformedUtf8AndEscapes", "A\xFF\xC3 B\n\x1b[31mC\x07", 30, 10},
        // Found by fuzzing: a sequence cut short by a byte that cannot
        // continue it, overlong forms and an encoded surrogate.
        {"BrokenUtf8Sequences", "\xE2\x96\x88\xE2\x96\xFF\x1A\x88\n\xE0\x80\x80 \xED\xA0\x80\xF4\x90\x80", 12, 4},
    };
}

// Test names and failure messages show the input by its name.
void PrintTo(const Input& input, std::ostream* out) { *out << input.name; }

struct EffectRun {
    std::size_t frame_count = 0;
    std::string first;
    std::string last;
    std::size_t fingerprint = 0;
};

// Pulls every frame; `check` sees the sampled ones.
EffectRun run_effect(const std::string& name, const Input& input, std::uint64_t seed, int sample_every,
               const std::function<void(std::size_t, const std::string&)>& check) {
    auto effect = textfx::make_effect(name, input.art, input.columns, input.rows, seed);
    EffectRun run;
    const std::size_t limit = static_cast<std::size_t>(textfx::MAX_EFFECT_SECONDS) * textfx::TICKS_PER_SECOND + 1;
    std::string previous;
    while (auto frame = effect->next_frame()) {
        if (run.frame_count == 0) run.first = *frame;
        run.fingerprint = run.fingerprint * 1000003u ^ std::hash<std::string>{}(*frame);
        if (run.frame_count % static_cast<std::size_t>(sample_every) == 0) check(run.frame_count, *frame);
        previous = std::move(*frame);
        if (++run.frame_count > limit) break;
    }
    run.last = std::move(previous);
    if (run.frame_count > 0 && (run.frame_count - 1) % static_cast<std::size_t>(sample_every) != 0) {
        check(run.frame_count - 1, run.last);
    }
    EXPECT_FALSE(effect->next_frame().has_value()) << "an ended effect must stay ended";
    return run;
}

const frame_test::FontCoverage& font() {
    static const frame_test::FontCoverage coverage(QUORVANE_FONT_FILE);
    return coverage;
}

class EveryEffect : public testing::TestWithParam<std::tuple<std::string, Input>> {};

TEST_P(EveryEffect, EndsWithTheArtAtHomeInTheFrameGrammar) {
    const auto& [name, input] = GetParam();
    std::set<char32_t> art_symbols;
    const Grid art = expected_art(input.art, input.columns, input.rows, art_symbols);
    std::set<char32_t> missing;
    std::size_t grammar_errors = 0;

    const EffectRun run = run_effect(name, input, 7, input.sample_every, [&](std::size_t index, const std::string& frame) {
        const auto parsed = frame_test::parse_frame(frame, input.columns, input.rows);
        if (!parsed.error.empty() && grammar_errors++ == 0) ADD_FAILURE() << "frame " << index << ": " << parsed.error;
        for (const auto& [cell, shown] : parsed.grid) {
            if (!art_symbols.contains(shown.symbol) && !font().has(shown.symbol)) missing.insert(shown.symbol);
        }
    });

    // Well inside the hard limit: the limit is a safety net, not the ending.
    const auto natural_end = static_cast<std::size_t>(textfx::MAX_EFFECT_SECONDS - 10) * textfx::TICKS_PER_SECOND;
    EXPECT_LT(run.frame_count, natural_end) << "the effect did not settle on its own";
    EXPECT_GE(run.frame_count, 2u);

    EXPECT_EQ(symbols_only(frame_test::parse_frame(run.first, input.columns, input.rows).grid), art)
        << "the first frame must show the art at home";
    EXPECT_EQ(symbols_only(frame_test::parse_frame(run.last, input.columns, input.rows).grid), art)
        << "the last frame must show the art at home";
    for (char32_t symbol : missing) ADD_FAILURE() << "the font has no glyph for U+" << std::hex << static_cast<unsigned>(symbol);
}

// The same check on 4K canvases costs minutes under the sanitizers and finds
// nothing the smaller canvases miss.
class RepeatableEffect : public EveryEffect {};

TEST_P(RepeatableEffect, SameSeedGivesSameFrames) {
    const auto& [name, input] = GetParam();
    auto ignore = [](std::size_t, const std::string&) {};
    const EffectRun first = run_effect(name, input, 42, 1 << 30, ignore);
    const EffectRun second = run_effect(name, input, 42, 1 << 30, ignore);
    EXPECT_EQ(first.frame_count, second.frame_count);
    EXPECT_EQ(first.fingerprint, second.fingerprint);
    const EffectRun other = run_effect(name, input, 43, 1 << 30, ignore);
    EXPECT_NE(first.fingerprint, other.fingerprint) << "another seed should give another run";
}

std::vector<std::tuple<std::string, Input>> cases(bool only_repeatable) {
    std::vector<std::tuple<std::string, Input>> result;
    for (std::string_view name : textfx::effect_names()) {
        for (const Input& input : inputs()) {
            if (!only_repeatable || input.check_repeatable) result.emplace_back(std::string(name), input);
        }
    }
    return result;
}

std::string case_name(const testing::TestParamInfo<std::tuple<std::string, Input>>& info) {
    return std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryEffect, testing::ValuesIn(cases(false)), case_name);
INSTANTIATE_TEST_SUITE_P(Catalogue, RepeatableEffect, testing::ValuesIn(cases(true)), case_name);

TEST(Registry, ListsEachEffectOnceInOrderAndBuildsOnlyThose) {
    const auto names = textfx::effect_names();
    ASSERT_FALSE(names.empty());
    std::set<std::string_view> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
    EXPECT_TRUE(std::ranges::is_sorted(names)) << "the catalogue is in ascending code-point order";
    for (std::string_view name : names) {
        EXPECT_TRUE(textfx::has_effect(name));
        EXPECT_NE(textfx::make_effect(name, "x", 10, 5, 1), nullptr);
    }
    EXPECT_FALSE(textfx::has_effect("matrix"));
    EXPECT_FALSE(textfx::has_effect(""));
    EXPECT_THROW((void)textfx::make_effect("NoSuchEffect", "x", 10, 5, 1), std::invalid_argument);
}

}  // namespace
