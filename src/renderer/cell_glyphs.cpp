// Box drawing and block elements drawn from the cell size.
//
// Lines run through the middle of the cell: a horizontal line of width w
// covers rows (height - w) / 2 to (height - w) / 2 + w - 1 in every cell, so
// it continues row for row into its neighbours, and an arm reaches the cell
// edge. Where arms meet, each arm extends across the lines it meets, so
// corners and crossings are closed.

#include "renderer/cell_glyphs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace quorvane {
namespace {

enum class Weight : std::uint8_t { none, light, heavy, twin };

// The four arms of a box-drawing character.
struct Arms {
    Weight up = Weight::none;
    Weight right = Weight::none;
    Weight down = Weight::none;
    Weight left = Weight::none;
};

constexpr Weight weight_of(char code) {
    switch (code) {
        case 'l': return Weight::light;
        case 'h': return Weight::heavy;
        case 'd': return Weight::twin;
        default: return Weight::none;
    }
}

// The arms of U+2500-U+257F, four letters each (up, right, down, left):
// l light, h heavy, d double, "." none. "*" marks the characters drawn
// otherwise (dashes, arcs, diagonals).
constexpr std::array<std::string_view, 128> ARMS{
    // 2500-250F
    ".l.l", ".h.h", "l.l.", "h.h.", "*", "*", "*", "*", "*", "*", "*", "*", ".ll.", ".hl.", ".lh.", ".hh.",
    // 2510-251F
    "..ll", "..lh", "..hl", "..hh", "ll..", "lh..", "hl..", "hh..", "l..l", "l..h", "h..l", "h..h", "lll.", "lhl.",
    "hll.", "llh.",
    // 2520-252F
    "hlh.", "hhl.", "lhh.", "hhh.", "l.ll", "l.lh", "h.ll", "l.hl", "h.hl", "h.lh", "l.hh", "h.hh", ".lll", ".llh",
    ".hll", ".hlh",
    // 2530-253F
    ".lhl", ".lhh", ".hhl", ".hhh", "ll.l", "ll.h", "lh.l", "lh.h", "hl.l", "hl.h", "hh.l", "hh.h", "llll", "lllh",
    "lhll", "lhlh",
    // 2540-254F
    "hlll", "llhl", "hlhl", "hllh", "hhll", "llhh", "lhhl", "hhlh", "lhhh", "hlhh", "hhhl", "hhhh", "*", "*", "*",
    "*",
    // 2550-255F
    ".d.d", "d.d.", ".dl.", ".ld.", ".dd.", "..ld", "..dl", "..dd", "ld..", "dl..", "dd..", "l..d", "d..l", "d..d",
    "ldl.", "dld.",
    // 2560-256F
    "ddd.", "l.ld", "d.dl", "d.dd", ".dld", ".ldl", ".ddd", "ld.d", "dl.l", "dd.d", "ldld", "dldl", "dddd", "*", "*",
    "*",
    // 2570-257F
    "*", "*", "*", "*", "...l", "l...", ".l..", "..l.", "...h", "h...", ".h..", "..h.", ".h.l", "l.h.", ".l.h",
    "h.l.",
};

// A cell's coverage with drawing in cell pixel coordinates, clipped to the
// cell.
class Canvas {
public:
    Canvas(int width, int height, std::span<std::uint8_t> coverage) : _w(width), _h(height), _px(coverage) {}

    [[nodiscard]] int width() const { return _w; }
    [[nodiscard]] int height() const { return _h; }

    // Columns [x0, x1) of rows [y0, y1), at least `value` afterwards.
    void fill(int x0, int y0, int x1, int y1, std::uint8_t value = 255) {
        x0 = std::clamp(x0, 0, _w);
        x1 = std::clamp(x1, 0, _w);
        y0 = std::clamp(y0, 0, _h);
        y1 = std::clamp(y1, 0, _h);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) raise(x, y, value);
        }
    }

    void raise(int x, int y, std::uint8_t value) {
        std::uint8_t& p = _px[static_cast<std::size_t>(y) * static_cast<std::size_t>(_w) + static_cast<std::size_t>(x)];
        p = std::max(p, value);
    }

    // Anti-aliased: every pixel covered by the share of its 4 x 4 sample
    // points for which `inside(x, y)` holds (points in pixel units).
    template <typename Inside>
    void sample(Inside&& inside) {
        constexpr int grid = 4;
        for (int y = 0; y < _h; ++y) {
            for (int x = 0; x < _w; ++x) {
                int hits = 0;
                for (int sy = 0; sy < grid; ++sy) {
                    for (int sx = 0; sx < grid; ++sx) {
                        hits += inside(x + (sx + 0.5) / grid, y + (sy + 0.5) / grid) ? 1 : 0;
                    }
                }
                if (hits > 0) raise(x, y, static_cast<std::uint8_t>((hits * 255 + grid * grid / 2) / (grid * grid)));
            }
        }
    }

private:
    int _w;
    int _h;
    std::span<std::uint8_t> _px;
};

// Where a line of `width` pixels lies across a cell `size` pixels long: its
// first pixel. Every cell puts it at the same place, so lines continue.
constexpr int line_start(int size, int width) {
    return (size - width) / 2;
}

int width_of(Weight weight, const LineWidths& lines) {
    return weight == Weight::heavy ? lines.heavy : weight == Weight::twin ? lines.double_band() : lines.light;
}

// The arms that run along one axis (left and right, or up and down), with the
// two arms across it. `fill(along0, along1, across0, across1)` draws in the
// axis's own coordinates: `along` runs the length of the arms, `across` the
// width of their lines.
template <typename Fill>
void draw_axis(Weight before, Weight after, Weight cross_before, Weight cross_after, int along_size, int across_size,
               const LineWidths& lines, Fill&& fill) {
    const int t = lines.light;
    const Weight cross = cross_before == Weight::twin || cross_after == Weight::twin
                             ? Weight::twin
                             : std::max(cross_before, cross_after);
    // The band the crossing lines cover along this axis; with none, the arm's
    // own width centred, so that two opposite arms overlap at the middle.
    const auto spine = [&](Weight own) {
        const int width = width_of(cross != Weight::none ? cross : own, lines);
        const int start = line_start(along_size, width);
        return std::pair{start, start + width};
    };
    const int twin_start = line_start(along_size, lines.double_band());
    const bool through = cross_before != Weight::none && cross_after != Weight::none;

    for (const bool is_before : {true, false}) {
        const Weight weight = is_before ? before : after;
        if (weight == Weight::none) continue;
        const bool opposite = (is_before ? after : before) != Weight::none;
        // Draws one line of the arm, across [a0, a1), reaching into the
        // middle as far as `inner_end` (for the arm before) or from
        // `inner_start` (for the arm after).
        const auto line = [&](int a0, int a1, int inner_end, int inner_start) {
            if (is_before) {
                fill(0, inner_end, a0, a1);
            } else {
                fill(inner_start, along_size, a0, a1);
            }
        };
        if (weight != Weight::twin) {
            const int width = width_of(weight, lines);
            const int a0 = line_start(across_size, width);
            auto [s0, s1] = spine(weight);
            if (cross == Weight::twin && !opposite) {
                // Against a double line: touch the near one where that line
                // runs on, reach across both where it turns (a corner).
                if (through) {
                    s0 = twin_start + 2 * t;
                    s1 = twin_start + t;
                }
            }
            line(a0, a0 + width, s1, s0);
            continue;
        }
        const int a0 = line_start(across_size, lines.double_band());
        if (cross == Weight::twin) {
            // Double meets double: each line stops at the first line it
            // meets where an arm runs off on its side, and at the far line
            // otherwise (the outer line of a corner).
            const int near_end = twin_start + t;
            const int far_end = twin_start + 3 * t;
            const int near_start = twin_start + 2 * t;
            const int far_start = twin_start;
            line(a0, a0 + t, cross_before != Weight::none ? near_end : far_end,
                 cross_before != Weight::none ? near_start : far_start);
            line(a0 + 2 * t, a0 + 3 * t, cross_after != Weight::none ? near_end : far_end,
                 cross_after != Weight::none ? near_start : far_start);
        } else {
            const auto [s0, s1] = spine(weight);
            line(a0, a0 + t, s1, s0);
            line(a0 + 2 * t, a0 + 3 * t, s1, s0);
        }
    }
}

void draw_arms(Canvas& canvas, const Arms& arms, const LineWidths& lines) {
    const int w = canvas.width();
    const int h = canvas.height();
    draw_axis(arms.left, arms.right, arms.up, arms.down, w, h, lines,
              [&](int x0, int x1, int y0, int y1) { canvas.fill(x0, y0, x1, y1); });
    draw_axis(arms.up, arms.down, arms.left, arms.right, h, w, lines,
              [&](int y0, int y1, int x0, int x1) { canvas.fill(x0, y0, x1, y1); });
}

// `count` dashes of a light or heavy line along one axis, spread so that
// dashes keep their rhythm from cell to cell.
void draw_dashes(Canvas& canvas, int count, bool heavy, bool vertical, const LineWidths& lines) {
    const int length = vertical ? canvas.height() : canvas.width();
    const int across = vertical ? canvas.width() : canvas.height();
    const int width = heavy ? lines.heavy : lines.light;
    const int a0 = line_start(across, width);
    for (int i = 0; i < count; ++i) {
        const int s0 = (i * length + count / 2) / count;
        const int s1 = ((i + 1) * length + count / 2) / count;
        const int gap = s1 - s0 > 1 ? std::max(1, (s1 - s0) / 3) : 0;
        const int d0 = s0 + gap / 2;
        const int d1 = s1 - (gap - gap / 2);
        if (vertical) {
            canvas.fill(a0, d0, a0 + width, d1);
        } else {
            canvas.fill(d0, a0, d1, a0 + width);
        }
    }
}

// A light rounded corner: the quarter circle joins the line running off
// horizontally (towards `dx`, +1 right or -1 left) with the line running off
// vertically (towards `dy`, +1 down or -1 up), both at their straight
// lines' places.
void draw_arc(Canvas& canvas, int dx, int dy, const LineWidths& lines) {
    const double w = canvas.width();
    const double h = canvas.height();
    const double half = lines.light / 2.0;
    const double cx = line_start(canvas.width(), lines.light) + half;
    const double cy = line_start(canvas.height(), lines.light) + half;
    // Short straight ends at both edges, so the corner meets its
    // neighbours' lines exactly as a straight line does.
    const double r = 0.75 * std::min(dx > 0 ? w - cx : cx, dy > 0 ? h - cy : cy);
    const double ox = cx + dx * r;  // the circle's centre
    const double oy = cy + dy * r;
    canvas.sample([&](double x, double y) {
        // On the quarter facing the corner, the distance to the circle;
        // beyond the circle's ends, the straight lines.
        if ((x - ox) * dx <= 0 && (y - oy) * dy <= 0) {
            return std::abs(std::hypot(x - ox, y - oy) - r) < half;
        }
        const bool on_horizontal = (x - ox) * dx > 0 && std::abs(y - cy) < half;
        const bool on_vertical = (y - oy) * dy > 0 && std::abs(x - cx) < half;
        return on_horizontal || on_vertical;
    });
}

// A light diagonal from corner to corner: rising (lower left to upper
// right) or falling.
void draw_diagonal(Canvas& canvas, bool rising, const LineWidths& lines) {
    const double w = canvas.width();
    const double h = canvas.height();
    const double length = std::hypot(w, h);
    const double half = lines.light / 2.0;
    canvas.sample([&](double x, double y) {
        const double yy = rising ? h - y : y;
        // Distance from the line through (0, 0) and (w, h).
        return std::abs(x * h - yy * w) / length < half;
    });
}

// Block elements: eighths, halves, quadrants and the three shades.
void draw_block(Canvas& canvas, char32_t ch) {
    const int w = canvas.width();
    const int h = canvas.height();
    // Boundaries at whole eighths of the cell, the same for every block, so
    // that "upper half" and "lower half" meet at one row.
    const auto row = [h](int eighths) { return (eighths * h + 4) / 8; };
    const auto column = [w](int eighths) { return (eighths * w + 4) / 8; };
    const int mid_x = column(4);
    const int mid_y = row(4);
    const auto quadrants = [&](bool upper_left, bool upper_right, bool lower_left, bool lower_right) {
        if (upper_left) canvas.fill(0, 0, mid_x, mid_y);
        if (upper_right) canvas.fill(mid_x, 0, w, mid_y);
        if (lower_left) canvas.fill(0, mid_y, mid_x, h);
        if (lower_right) canvas.fill(mid_x, mid_y, w, h);
    };
    if (ch == 0x2580) {
        canvas.fill(0, 0, w, mid_y);
    } else if (ch >= 0x2581 && ch <= 0x2588) {  // lower 1/8 to 8/8
        canvas.fill(0, row(8 - static_cast<int>(ch - 0x2580)), w, h);
    } else if (ch >= 0x2589 && ch <= 0x258F) {  // left 7/8 to 1/8
        canvas.fill(0, 0, column(8 - static_cast<int>(ch - 0x2588)), h);
    } else if (ch == 0x2590) {
        canvas.fill(mid_x, 0, w, h);
    } else if (ch == 0x2594) {
        canvas.fill(0, 0, w, row(1));
    } else if (ch == 0x2595) {
        canvas.fill(column(7), 0, w, h);
    } else {
        switch (ch) {
            case 0x2596: quadrants(false, false, true, false); break;
            case 0x2597: quadrants(false, false, false, true); break;
            case 0x2598: quadrants(true, false, false, false); break;
            case 0x2599: quadrants(true, false, true, true); break;
            case 0x259A: quadrants(true, false, false, true); break;
            case 0x259B: quadrants(true, true, true, false); break;
            case 0x259C: quadrants(true, true, false, true); break;
            case 0x259D: quadrants(false, true, false, false); break;
            case 0x259E: quadrants(false, true, true, false); break;
            case 0x259F: quadrants(false, true, true, true); break;
            default: break;
        }
    }
}

void draw_box(Canvas& canvas, char32_t ch, const LineWidths& lines) {
    switch (ch) {
        case 0x2504: draw_dashes(canvas, 3, false, false, lines); return;
        case 0x2505: draw_dashes(canvas, 3, true, false, lines); return;
        case 0x2506: draw_dashes(canvas, 3, false, true, lines); return;
        case 0x2507: draw_dashes(canvas, 3, true, true, lines); return;
        case 0x2508: draw_dashes(canvas, 4, false, false, lines); return;
        case 0x2509: draw_dashes(canvas, 4, true, false, lines); return;
        case 0x250A: draw_dashes(canvas, 4, false, true, lines); return;
        case 0x250B: draw_dashes(canvas, 4, true, true, lines); return;
        case 0x254C: draw_dashes(canvas, 2, false, false, lines); return;
        case 0x254D: draw_dashes(canvas, 2, true, false, lines); return;
        case 0x254E: draw_dashes(canvas, 2, false, true, lines); return;
        case 0x254F: draw_dashes(canvas, 2, true, true, lines); return;
        case 0x256D: draw_arc(canvas, 1, 1, lines); return;
        case 0x256E: draw_arc(canvas, -1, 1, lines); return;
        case 0x256F: draw_arc(canvas, -1, -1, lines); return;
        case 0x2570: draw_arc(canvas, 1, -1, lines); return;
        case 0x2571: draw_diagonal(canvas, true, lines); return;
        case 0x2572: draw_diagonal(canvas, false, lines); return;
        case 0x2573:
            draw_diagonal(canvas, true, lines);
            draw_diagonal(canvas, false, lines);
            return;
        default: break;
    }
    const std::string_view code = ARMS[ch - 0x2500];
    if (code.size() != 4) return;
    draw_arms(canvas, {weight_of(code[0]), weight_of(code[1]), weight_of(code[2]), weight_of(code[3])}, lines);
}

}  // namespace

LineWidths line_widths_for(int font_size, int width, int height) {
    // About the stroke of the font's own letters: 1 px up to 17 pt, 2 px at
    // 18 pt, 33 px at 400 pt.
    const int smaller_side = std::max(1, std::min(width, height));
    int light = std::max(1, static_cast<int>(std::lround(font_size / 12.0)));
    light = std::clamp(light, 1, std::max(1, smaller_side / 3));  // a double line must fit
    const int heavy = std::min(std::max(light + 1, (light * 7 + 2) / 4), smaller_side);
    return {light, std::max(light, heavy)};
}

void draw_cell_glyph(char32_t ch, int width, int height, const LineWidths& lines, std::span<std::uint8_t> coverage,
                     int x, int y) {
    if (!is_cell_drawn(ch) || width <= 0 || height <= 0) return;
    if (coverage.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) return;
    Canvas canvas(width, height, coverage);
    if (is_shade(ch)) {
        const ShadePattern pattern = shade_pattern_for(lines);
        // Only the position within the pattern matters; it keeps the
        // arithmetic small and non-negative.
        const int phase_x = ((x % pattern.period_x()) + pattern.period_x()) % pattern.period_x();
        const int phase_y = ((y % pattern.period_y()) + pattern.period_y()) % pattern.period_y();
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                if (pattern.lit(ch, phase_x + column, phase_y + row)) canvas.raise(column, row, 255);
            }
        }
    } else if (ch >= 0x2580) {
        draw_block(canvas, ch);
    } else {
        draw_box(canvas, ch, lines);
    }
}

}  // namespace quorvane
