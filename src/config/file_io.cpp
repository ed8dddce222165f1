#include "config/file_io.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <random>
#include <system_error>
#include <utility>

#include "config/config.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorvane::file_io {
namespace {

namespace fs = std::filesystem;

std::string error_text(int error_number) {
    return std::error_code(error_number, std::generic_category()).message();
}

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) close_fd(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    [[nodiscard]] int get() const { return _fd; }
    // Hands the descriptor over to the caller, who closes it.
    [[nodiscard]] int release() { return std::exchange(_fd, -1); }
    [[nodiscard]] bool valid() const { return _fd >= 0; }
    // Closes now; an error number, 0 on success.
    int close() {
        const int fd = _fd;
        _fd = -1;
        return close_fd(fd) == 0 ? 0 : errno;
    }

private:
    static int close_fd(int fd) {
#ifdef _WIN32
        return ::_close(fd);
#else
        return ::close(fd);
#endif
    }
    int _fd;
};

FileDescriptor open_for_reading(const fs::path& path) {
#ifdef _WIN32
    int fd = -1;
    ::_wsopen_s(&fd, path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, 0);
    return FileDescriptor(fd);
#else
    return FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
#endif
}

// Creates a file that did not exist; fails with EEXIST when one does.
FileDescriptor create_new(const fs::path& path) {
#ifdef _WIN32
    int fd = -1;
    ::_wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO, _S_IREAD | _S_IWRITE);
    return FileDescriptor(fd);
#else
    return FileDescriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
#endif
}

// Reads up to `size` bytes; the count, 0 at the end, -1 on an error.
long long read_some(int fd, char* buffer, std::size_t size) {
#ifdef _WIN32
    return ::_read(fd, buffer, static_cast<unsigned>(size));
#else
    return ::read(fd, buffer, size);
#endif
}

// Opens the file for reading and appending, created when missing, and holds
// it against other appenders; -1 when it is not a regular file of this
// user's own with a single name, or cannot be opened.
int open_own_file_locked(const fs::path& path) {
#ifdef _WIN32
    // Windows has no O_NOFOLLOW: a link (a reparse point) is refused by name.
    std::error_code error;
    const fs::file_type type = fs::symlink_status(path, error).type();
    if (type != fs::file_type::not_found && type != fs::file_type::regular) return -1;
    int fd = -1;
    ::_wsopen_s(&fd, path.c_str(), _O_RDWR | _O_APPEND | _O_CREAT | _O_BINARY, _SH_DENYNO, _S_IREAD | _S_IWRITE);
    return fd;
#else
    // Another process may replace the file (a trim) between the open and the
    // lock: then the file now there is opened again, so no line goes to one
    // that is about to vanish.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // O_NONBLOCK: opening a pipe with no reader would otherwise wait for one.
        FileDescriptor file(
            ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
        if (!file.valid()) return -1;
        struct stat opened {};
        if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid() ||
            opened.st_nlink != 1) {
            return -1;
        }
        if (::flock(file.get(), LOCK_EX) != 0) return -1;
        struct stat named {};
        if (::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            return file.release();
        }
    }
    return -1;
#endif
}

// Moves the file position to `tail_bytes` before the end (or the start).
bool seek_to_tail(int fd, std::uintmax_t tail_bytes) {
#ifdef _WIN32
    const long long size = ::_lseeki64(fd, 0, SEEK_END);
    if (size < 0) return false;
    const auto start = static_cast<std::uintmax_t>(size) > tail_bytes ? size - static_cast<long long>(tail_bytes) : 0;
    return ::_lseeki64(fd, start, SEEK_SET) >= 0;
#else
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size < 0) return false;
    const off_t start = static_cast<std::uintmax_t>(size) > tail_bytes ? size - static_cast<off_t>(tail_bytes) : 0;
    return ::lseek(fd, start, SEEK_SET) >= 0;
#endif
}

// Everything from the file position to the end; no value on a read error.
std::optional<std::string> read_rest(int fd) {
    std::string contents;
    std::array<char, 65536> chunk{};
    for (;;) {
        const long long count = read_some(fd, chunk.data(), chunk.size());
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
#ifdef _WIN32
        const long long written = ::_write(fd, bytes.data(), static_cast<unsigned>(chunk));
#else
        const long long written = ::write(fd, bytes.data(), chunk);
#endif
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// Makes written data survive a power loss before the file replaces the old one.
int sync_to_disk(int fd) {
#ifdef _WIN32
    return ::_commit(fd) == 0 ? 0 : errno;
#else
    return ::fsync(fd) == 0 ? 0 : errno;
#endif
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

// Writes `contents` to a new file with a name of its own beside `target`.
// Returns its path, or no value with the reason in `failure`.
std::optional<fs::path> write_temporary(const fs::path& target, std::string_view contents, std::string& failure) {
    // On Windows a file's access comes from its folder, not from bits to copy.
    [[maybe_unused]] const std::optional<fs::perms> permissions = permissions_of(target);
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path temporary = target;
        temporary += std::string(TEMPORARY_MARK) + random_suffix();
        errno = 0;
        FileDescriptor file = create_new(temporary);
        if (!file.valid()) {
            if (errno == EEXIST) continue;
            failure = error_text(errno);
            return std::nullopt;
        }
        int error = write_all(file.get(), contents);
#ifndef _WIN32
        if (error == 0 && permissions && ::fchmod(file.get(), static_cast<mode_t>(*permissions)) != 0) error = errno;
#endif
        if (error == 0) error = sync_to_disk(file.get());
        if (const int close_error = file.close(); error == 0) error = close_error;
        if (error != 0) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            failure = error_text(error);
            return std::nullopt;
        }
        return temporary;
    }
    failure = "no free name for a temporary file";
    return std::nullopt;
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

std::string read_file(const fs::path& path, std::uintmax_t max_bytes) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error) {
        throw ConfigError("cannot read " + path_text(path) + ": " + error.message());
    }
    // Only regular files: a folder would fail oddly and a pipe could block.
    if (!fs::is_regular_file(status)) {
        throw ConfigError(path_text(path) + " is not a regular file");
    }
    const auto too_large = [&] {
        return ConfigError(path_text(path) + " is larger than " + std::to_string(max_bytes / (1024 * 1024)) + " MB");
    };
    if (const std::uintmax_t size = fs::file_size(path, error); !error && size > max_bytes) {
        throw too_large();
    }
    errno = 0;
    const FileDescriptor file = open_for_reading(path);
    if (!file.valid()) {
        throw ConfigError("cannot open " + path_text(path) + ": " + error_text(errno));
    }
    // The size is checked again while reading: the file may grow meanwhile.
    std::string contents;
    std::array<char, 65536> chunk{};
    for (;;) {
        const long long count = read_some(file.get(), chunk.data(), chunk.size());
        if (count == 0) break;
        if (count < 0) {
            if (errno == EINTR) continue;
            throw ConfigError("cannot read " + path_text(path) + ": " + error_text(errno));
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

std::string replace_file(const fs::path& path, std::string_view contents) {
    const fs::path target = follow_links(path);
    std::string failure;
    const std::optional<fs::path> temporary = write_temporary(target, contents, failure);
    if (!temporary) return failure;
    std::error_code error;
    fs::rename(*temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(*temporary, ignored);
        return error.message();
    }
    remove_stale_temporaries(target);
    return {};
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
    throw ConfigError("cannot keep " + path_text(path) + " as ." + std::string(suffix) + ": " + last_failure);
}

bool undo_keep(const KeptFile& kept, const fs::path& original) {
    std::error_code error;
    if (kept.moved) {
        fs::rename(kept.path, original, error);
    } else {
        fs::remove(kept.path, error);
    }
    return !error;
}

bool append_to_own_file(const fs::path& path, std::string_view text, std::uintmax_t tail_bytes,
                        const std::function<void(std::string_view tail)>& after_append) {
    const FileDescriptor file(open_own_file_locked(path));
    if (!file.valid() || write_all(file.get(), text) != 0) return false;
    if (seek_to_tail(file.get(), tail_bytes)) {
        if (const std::optional<std::string> tail = read_rest(file.get())) after_append(*tail);
    }
    return true;
}

}  // namespace quorvane::file_io
