// The installed fonts as fontconfig knows them.
#include "platform/font_lookup.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "platform/font_names.hpp"

namespace quorvane {
namespace {

// Turns a family name into a font file by asking fontconfig for its best match to a regular,
// upright, scalable pattern, then checking that answer. The folded name decides whether the
// request is empty, generic or really matched, while the query carries the caller's own spelling.
// Smart pointers own both patterns, so each early return frees them.
struct PatternDeleter {
    void operator()(FcPattern* pattern) const noexcept { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

// fontconfig's generic families have no font of their own: whatever the
// configuration maps them to is the answer.
bool is_generic_family(std::string_view folded) {
    // Entries must be in folded form, since they are compared with the folded request; folding
    // keeps hyphens, so "sans-serif" has one here.
    constexpr std::array<std::string_view, 8> generic{"monospace", "mono", "sans-serif", "sans",
                                                      "serif", "cursive", "fantasy", "system-ui"};
    return std::find(generic.begin(), generic.end(), folded) != generic.end();
}

}  // namespace

std::optional<SystemFontFile> find_system_font(std::string_view family) {
    const std::string wanted = font_names::folded(family);
    if (wanted.empty()) return std::nullopt;

    const std::string family_text(family);
    PatternPtr pattern{FcPatternCreate()};
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family_text.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    // The configuration's rules and then the defaults must be applied before FcFontMatch, which
    // expects a pattern prepared this way.
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return std::nullopt;
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    const PatternPtr match{FcFontMatch(nullptr, pattern.get(), &result)};
    if (!match || result != FcResultMatch) return std::nullopt;

    // fontconfig always answers with its best substitute; a named family
    // counts only when the match really is that family.
    if (!is_generic_family(wanted)) {
        // A font can carry several family names, such as translated ones, so they are tried in
        // turn until one folds to the request.
        bool same_family = false;
        FcChar8* name = nullptr;
        for (int i = 0; !same_family && FcPatternGetString(match.get(), FC_FAMILY, i, &name) == FcResultMatch; ++i) {
            same_family = font_names::folded(reinterpret_cast<const char*>(name)) == wanted;
        }
        if (!same_family) return std::nullopt;
    }

    // The string belongs to the match pattern; the returned path copies it before that pattern is
    // destroyed.
    FcChar8* file = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr) {
        return std::nullopt;
    }
    int index = 0;
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    return SystemFontFile{std::filesystem::path(reinterpret_cast<const char*>(file)), index};
}

}  // namespace quorvane
