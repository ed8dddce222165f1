#pragma once

// Whether the packaged font draws a character, asked of the font file itself.

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace frame_test {

class FontCoverage {
public:
    explicit FontCoverage(const std::string& path) {
        if (TTF_Init() != 0) throw std::runtime_error(TTF_GetError());
        _font.reset(TTF_OpenFont(path.c_str(), 16));
        if (!_font) throw std::runtime_error(TTF_GetError());
    }
    ~FontCoverage() {
        _font.reset();
        TTF_Quit();
    }
    FontCoverage(const FontCoverage&) = delete;
    FontCoverage& operator=(const FontCoverage&) = delete;

    [[nodiscard]] bool has(char32_t symbol) const { return TTF_GlyphIsProvided32(_font.get(), symbol) != 0; }

private:
    struct Closer {
        void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
    };
    std::unique_ptr<TTF_Font, Closer> _font;
};

}  // namespace frame_test
