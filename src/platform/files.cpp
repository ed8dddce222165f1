#include "platform/files.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <optional>
#include <random>
#include <system_error>

#include "platform/file_descriptor.hpp"

namespace quorvane::file_io {
namespace {

namespace fs = std::filesystem;
using os::FileDescriptor;

std::string error_text(int error_number) {
    return std::error_code(error_number, std::generic_category()).message();
}

// Everything from the file position to the end; no value on a read error.
std::optional<std::string> read_rest(int fd) {
    std::string contents;
    std::array<char, 65536> chunk{};
    for (;;) {
        const long long count = os::read_some(fd, chunk.data(), chunk.size());
        if (count == 0) return contents;
        if (count < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        contents.append(chunk.data(), static_cast<std::size_t>(count));
    }
}

// Writes everything; an error number, 0 on success.
int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const std::size_t chunk = std::min<std::size_t>(bytes.size(), 1 << 20);
        const long long written = os::write_some(fd, bytes.data(), chunk);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// The permission bits the replacement should carry: the old file's, where
// there is one.
std::optional<fs::perms> permissions_of(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::is_regular_file(status)) return std::nullopt;
    return status.permissions() & fs::perms::mask;
}

constexpr std::string_view TEMPORARY_MARK = ".tmp-";
constexpr std::size_t TEMPORARY_SUFFIX_DIGITS = 16;

std::string random_suffix() {
    std::random_device random;
    constexpr std::string_view hex = "0123456789abcdef";
    std::string suffix;
    for (std::size_t part = 0; part < TEMPORARY_SUFFIX_DIGITS / 8; ++part) {
        auto value = static_cast<std::uint32_t>(random());
        for (int digit = 0; digit < 8; ++digit, value >>= 4) suffix += hex[value & 0xFu];
    }
    return suffix;
}

// True for the name of a temporary file this program makes beside `target`:
// the target's name, ".tmp-" and exactly 16 lower-case hex digits.
bool is_own_temporary_name(const fs::path& name, const fs::path& target) {
    const std::string text = path_text(name);
    const std::string prefix = path_text(target.filename()) + std::string(TEMPORARY_MARK);
    if (text.size() != prefix.size() + TEMPORARY_SUFFIX_DIGITS || !text.starts_with(prefix)) return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(prefix.size()), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Writes `contents` to a new file with a name of its own beside `target`
// and returns its path.
fs::path write_temporary(const fs::path& target, std::string_view contents) {
    const std::optional<fs::perms> permissions = permissions_of(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temporary = target;
        temporary += std::string(TEMPORARY_MARK) + random_suffix();
        errno = 0;
        FileDescriptor file = os::create_new(temporary);
        if (!file.valid()) {
            if (errno == EEXIST) continue;
            throw FileError(error_text(errno));
        }
        int error = write_all(file.get(), contents);
        if (error == 0 && permissions) error = os::set_permissions(file.get(), *permissions);
        if (error == 0) error = os::sync_to_disk(file.get());
        if (const int close_error = file.close(); error == 0) error = close_error;
        if (error != 0) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            throw FileError(error_text(error));
        }
        return temporary;
    }
    throw FileError("no free name for a temporary file");
}

// Temporary files of saves that were killed half-way (a power cut, a task
// manager) would otherwise pile up; an hour is far longer than any save takes,
// so no file of a save still running is touched. Only regular files with
// exactly the name such a save gives are removed: anything else with a
// similar name (a user's notes, a folder, a link) is not ours.
void remove_stale_temporaries(const fs::path& target) {
    const auto now = fs::file_time_type::clock::now();
    std::error_code error;
    for (fs::directory_iterator entry(target.parent_path(), error), end; !error && entry != end;
         entry.increment(error)) {
        if (!is_own_temporary_name(entry->path().filename(), target)) continue;
        std::error_code ignored;
        if (!entry->is_regular_file(ignored) || entry->is_symlink(ignored) || ignored) continue;
        const auto written = entry->last_write_time(ignored);
        if (!ignored && now - written > std::chrono::hours(1)) fs::remove(entry->path(), ignored);
    }
}

}  // namespace

std::string path_text(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

void create_folders(const fs::path& folder) {
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        throw FileError("cannot create the folder " + path_text(folder) + " (" + error.message() + ")");
    }
}

std::string read_file(const fs::path& path, std::uintmax_t max_bytes) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) {
        throw FileError("cannot read " + path_text(path) + ": " + error.message());
    }
    // Only regular files: a folder would fail oddly and a pipe could block.
    if (!fs::is_regular_file(status)) {
        throw FileError(path_text(path) + " is not a regular file");
    }
    const auto too_large = [&] {
        return FileError(path_text(path) + " is larger than " + std::to_string(max_bytes / (1024 * 1024)) + " MB");
    };
    if (const std::uintmax_t size = fs::file_size(path, error); !error && size > max_bytes) {
        throw too_large();
    }
    errno = 0;
    const FileDescriptor file = os::open_for_reading(path);
    if (!file.valid()) {
        throw FileError("cannot open " + path_text(path) + ": " + error_text(errno));
    }
    // The size is checked again while reading: the file may grow meanwhile.
    std::string contents;
    std::array<char, 65536> chunk{};
    for (;;) {
        const long long count = os::read_some(file.get(), chunk.data(), chunk.size());
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            throw FileError("cannot read " + path_text(path) + ": " + error_text(errno));
        }
        if (contents.size() + static_cast<std::size_t>(count) > max_bytes) throw too_large();
        contents.append(chunk.data(), static_cast<std::size_t>(count));
    }
    return contents;
}

fs::path follow_links(const fs::path& path) {
    fs::path current = path;
    // A bound, so a loop of links ends; the system's own limit is similar.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)) || error) return current;
        const fs::path target = fs::read_symlink(current, error);
        if (error) return current;
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    return current;
}

void replace_file(const fs::path& path, std::string_view contents) {
    const fs::path target = follow_links(path);
    const fs::path temporary = write_temporary(target, contents);
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw FileError(error.message());
    }
    remove_stale_temporaries(target);
}

KeptFile keep_beside(const fs::path& path, std::string_view suffix) {
    std::string last_failure = "no free name";
    for (int number = 1; number < 1000; ++number) {
        fs::path kept = path;
        kept += "." + std::string(suffix);
        if (number > 1) kept += "." + std::to_string(number);
        std::error_code error;
        if (fs::symlink_status(kept, error).type() != fs::file_type::not_found) continue;
        // copy_file refuses to overwrite, so a name taken meanwhile is no loss.
        if (fs::copy_file(path, kept, fs::copy_options::none, error)) return {kept, false};
        if (error == std::errc::file_exists) continue;
        // A half-written copy (a full disk) is no copy.
        std::error_code ignored;
        if (fs::is_regular_file(fs::symlink_status(kept, ignored))) fs::remove(kept, ignored);
        // A file that cannot be read or copied is moved aside instead: that keeps it too.
        std::error_code move_error;
        fs::rename(path, kept, move_error);
        if (!move_error) return {kept, true};
        last_failure = error.message();
        break;
    }
    throw FileError("cannot keep " + path_text(path) + " as ." + std::string(suffix) + ": " + last_failure);
}

void undo_keep(const KeptFile& kept, const fs::path& original) {
    std::error_code error;
    if (kept.moved) {
        fs::rename(kept.path, original, error);
    } else {
        fs::remove(kept.path, error);
    }
    if (error) throw FileError("cannot take back the copy " + path_text(kept.path) + ": " + error.message());
}

void append_to_own_file(const fs::path& path, std::string_view text, std::uintmax_t tail_bytes,
                        const std::function<void(std::string_view tail)>& after_append) {
    const FileDescriptor file = os::open_own_file_locked(path);
    if (!file.valid()) throw FileError(path_text(path) + " is not a file of this user's own, or cannot be opened");
    if (const int error = write_all(file.get(), text); error != 0) {
        throw FileError("cannot append to " + path_text(path) + ": " + error_text(error));
    }
    if (os::seek_to_tail(file.get(), tail_bytes)) {
        if (const std::optional<std::string> tail = read_rest(file.get())) after_append(*tail);
    }
}

}  // namespace quorvane::file_io
