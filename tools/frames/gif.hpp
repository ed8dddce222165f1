#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include <SDL.h>

#include "picture.hpp"

struct GifFileType;  // giflib's open file

namespace quorvane::frames {

// An animated GIF being written: pictures of one size, each shown for its
// own time, looping for ever. Every picture has its own palette of its own
// colours; only the part that changed since the picture before is stored,
// and a picture like the one before only lengthens that one's time. The
// file appears under its name, whole, when finish() succeeds; otherwise
// nothing is left behind. Throws std::runtime_error.
class GifWriter {
public:
    GifWriter(std::filesystem::path path, int width, int height);
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    // Adds `picture` (RGB888, the size given), shown for `centiseconds`.
    void add(const SDL_Surface& picture, int centiseconds);

    // Writes the last picture and completes the file.
    void finish();

    [[nodiscard]] std::int64_t pictures_stored() const { return _stored; }

private:
    struct Pending {
        SDL_Rect area;
        IndexedPicture picture;
        int centiseconds;
    };
    void open();
    void write(const Pending& pending);
    void close(bool keep);

    std::filesystem::path _path;
    std::filesystem::path _part;
    int _width;
    int _height;
    ::GifFileType* _file = nullptr;
    SurfacePtr _previous;  // the picture as the viewer sees it so far
    std::optional<Pending> _pending;
    std::int64_t _stored = 0;
};

}  // namespace quorvane::frames
