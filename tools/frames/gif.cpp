/*
 * Streams an animation to a temporary file, staying one picture behind the caller. add() compares
 * each picture with _previous and keeps the newest in _pending, because its time can still grow;
 * write() encodes it once a different picture arrives or finish() is called. finish() has to come
 * last, since only it gives the file its real name, and a writer destroyed earlier removes the
 * temporary file. Errors from giflib's writing calls close and remove that file before the
 * exception leaves.
 */
#include "gif.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

namespace quorvane::frames {
namespace {

// The longest time one GIF picture can be shown (the field has 16 bits).
constexpr int MAX_DELAY = 65535;

// GifErrorString() returns null for a code it does not know, hence the fallback text.
std::runtime_error gif_error(const std::filesystem::path& path, int code) {
    const char* why = GifErrorString(code);
    return std::runtime_error("Cannot write the GIF " + path.string() + ": " + (why != nullptr ? why : "unknown error"));
}

const std::uint32_t* row_of(const SDL_Surface& s, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s.pixels) + y * s.pitch);
}

// The smallest rectangle holding every pixel in which the two differ; empty
// (zero size) when the pictures are alike.
SDL_Rect changed_area(const SDL_Surface& before, const SDL_Surface& after) {
    // The bounds start inverted, so the first differing row sets all four, and right stays -1 only
    // when no row differs. Changes at columns 5 to 9 of row 3 and 2 to 6 of row 7 give left 2,
    // right 9, top 3, bottom 7, returned as {2, 3, 8, 5}.
    int left = after.w;
    int right = -1;
    int top = after.h;
    int bottom = -1;
    for (int y = 0; y < after.h; ++y) {
        const std::uint32_t* a = row_of(before, y);
        const std::uint32_t* b = row_of(after, y);
        int x = 0;
        while (x < after.w && (a[x] & 0xffffffu) == (b[x] & 0xffffffu)) ++x;
        if (x == after.w) continue;
        // This scan needs no lower bound: the pixel at x differs, so it stops there at the latest.
        int last = after.w - 1;
        while ((a[last] & 0xffffffu) == (b[last] & 0xffffffu)) --last;
        left = std::min(left, x);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (right < 0) return {0, 0, 0, 0};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

GifWriter::GifWriter(std::filesystem::path path, int width, int height)
    : _path(std::move(path)), _width(width), _height(height) {
    _part = _path;
    _part += ".part";
    open();
}

GifWriter::~GifWriter() { close(false); }

void GifWriter::open() {
    // Opened here rather than by giflib, which would make the file private
    // to its owner instead of following the umask like every other output.
    const int descriptor = ::open(_part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (descriptor < 0) throw std::runtime_error("Cannot write the GIF " + _path.string() + ": " + std::strerror(errno));
    int error = 0;
    _file = EGifOpenFileHandle(descriptor, &error);
    // close() does nothing while _file is null, so the descriptor and the temporary file have to
    // be released here.
    if (_file == nullptr) {
        ::close(descriptor);
        std::error_code ignored;
        std::filesystem::remove(_part, ignored);
        throw gif_error(_path, error);
    }
    EGifSetGifVersion(_file, true);  // the animation needs GIF89a
    const auto fail = [this] {
        // The code is copied first because close() frees the giflib object that holds it.
        const int code = _file->Error;
        close(false);
        throw gif_error(_path, code);
    };
    // No global palette: every picture brings its own.
    if (EGifPutScreenDesc(_file, _width, _height, 8, 0, nullptr) == GIF_ERROR) fail();
    // The application extension that makes viewers loop the animation.
    static constexpr char LOOP_APP[] = "NETSCAPE2.0";
    std::array<GifByteType, 3> loop_for_ever{1, 0, 0};
    if (EGifPutExtensionLeader(_file, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(_file, 11, LOOP_APP) == GIF_ERROR ||
        EGifPutExtensionBlock(_file, static_cast<int>(loop_for_ever.size()), loop_for_ever.data()) == GIF_ERROR ||
        EGifPutExtensionTrailer(_file) == GIF_ERROR) {
        fail();
    }
    _previous = make_surface(_width, _height, RGB{0, 0, 0});
}

void GifWriter::add(const SDL_Surface& picture, int centiseconds) {
    if (picture.w != _width || picture.h != _height) throw std::invalid_argument("GIF pictures must share one size");
    // The first picture covers the whole canvas without a comparison, so the black fill of
    // _previous never decides what is stored.
    SDL_Rect area = _stored == 0 && !_pending ? SDL_Rect{0, 0, _width, _height} : changed_area(*_previous, picture);
    if (area.w == 0 && _pending) {
        // An unchanged picture adds its time to the waiting one, up to the field's limit: 65000
        // and 1000 give 65535.
        _pending->centiseconds = std::min(MAX_DELAY, _pending->centiseconds + centiseconds);
        return;
    }
    if (area.w == 0) area = {0, 0, 1, 1};
    if (_pending) write(*_pending);
    // Only the changed area is indexed, so the limit of 256 colours applies to that area and not
    // to the whole canvas.
    _pending = Pending{area, index_colours(picture, area), centiseconds};
    SDL_BlitSurface(const_cast<SDL_Surface*>(&picture), nullptr, _previous.get(), nullptr);
}

void GifWriter::write(const Pending& pending) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;  // each picture paints over the one before
    control.UserInputFlag = false;
    control.DelayTime = std::max(1, pending.centiseconds);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());

    // The palette's size must be a power of two.
    const int colours = std::max(2, static_cast<int>(pending.picture.palette.size()));
    // Five colours give a table of 8 with three black entries as padding, and a single colour
    // gives the minimum of 2.
    int size = 2;
    while (size < colours) size *= 2;
    std::vector<GifColorType> entries(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < pending.picture.palette.size(); ++i) {
        const std::uint32_t c = pending.picture.palette[i];
        entries[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8), static_cast<GifByteType>(c)};
    }
    ColorMapObject* palette = GifMakeMapObject(size, entries.data());
    if (palette == nullptr) throw std::runtime_error("Cannot make a GIF palette");
    // The control block has to precede the image it applies to; the && chain stops at the first
    // failure.
    bool ok = EGifPutExtension(_file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension.size()), extension.data()) !=
                  GIF_ERROR &&
              EGifPutImageDesc(_file, pending.area.x, pending.area.y, pending.area.w, pending.area.h, false, palette) !=
                  GIF_ERROR;
    // giflib keeps its own copy of the map, so this one is freed on success and failure alike.
    GifFreeMapObject(palette);
    // giflib takes rows through a non-const pointer but only reads them.
    auto& pixels = const_cast<std::vector<std::uint8_t>&>(pending.picture.pixels);
    for (int y = 0; ok && y < pending.area.h; ++y) {
        ok = EGifPutLine(_file, pixels.data() + static_cast<std::ptrdiff_t>(y) * pending.area.w, pending.area.w) !=
             GIF_ERROR;
    }
    if (!ok) {
        const int code = _file->Error;
        close(false);
        throw gif_error(_path, code);
    }
    ++_stored;
}

void GifWriter::finish() {
    if (_file == nullptr) throw std::logic_error("The GIF is already closed");
    if (_pending) write(*_pending);
    _pending.reset();
    close(true);
}

void GifWriter::close(bool keep) {
    if (_file == nullptr) return;
    int error = 0;
    const bool closed = EGifCloseFile(_file, &error) != GIF_ERROR;
    // Cleared before anything below can throw, so the destructor does not close the file a second
    // time.
    _file = nullptr;
    std::error_code ignored;
    if (keep && closed) {
        std::filesystem::rename(_part, _path);
        return;
    }
    std::filesystem::remove(_part, ignored);
    if (keep) throw gif_error(_path, error);
}

}  // namespace quorvane::frames
