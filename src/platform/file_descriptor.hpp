#pragma once

// The system calls under the file functions of files.hpp, one file per
// system (files_posix.cpp, files_win32.cpp); files.cpp holds what is the
// same everywhere. For the platform module's own use.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <utility>

namespace quorvane::file_io::os {

// Closes a descriptor; an error number, 0 on success.
int close(int fd);

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor() {
        if (_fd >= 0) (void)os::close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    [[nodiscard]] int get() const { return _fd; }
    // Hands the descriptor over to the caller, who closes it.
    [[nodiscard]] int release() { return std::exchange(_fd, -1); }
    [[nodiscard]] bool valid() const { return _fd >= 0; }
    // Closes now; an error number, 0 on success.
    int close() { return os::close(std::exchange(_fd, -1)); }

private:
    int _fd;
};

// Opens a file for reading; not valid (errno set) on failure.
[[nodiscard]] FileDescriptor open_for_reading(const std::filesystem::path& path);

// Creates a file that did not exist; not valid with errno EEXIST when one does.
[[nodiscard]] FileDescriptor create_new(const std::filesystem::path& path);

// Opens the file for reading and appending, created when missing, and holds
// it against other appenders; not valid when it is not a regular file of
// this user's own with a single name, or cannot be opened.
[[nodiscard]] FileDescriptor open_own_file_locked(const std::filesystem::path& path);

// Reads up to `size` bytes; the count, 0 at the end, -1 on an error (errno).
[[nodiscard]] long long read_some(int fd, char* buffer, std::size_t size);

// Writes up to `size` bytes; the count, -1 on an error (errno).
[[nodiscard]] long long write_some(int fd, const char* buffer, std::size_t size);

// Makes written data survive a power loss; an error number, 0 on success.
[[nodiscard]] int sync_to_disk(int fd);

// Gives the open file these permission bits where the system keeps them (on
// Windows a file's access comes from its folder: nothing to do); an error
// number, 0 on success.
[[nodiscard]] int set_permissions(int fd, std::filesystem::perms permissions);

// Moves the file position to `tail_bytes` before the end (or the start).
[[nodiscard]] bool seek_to_tail(int fd, std::uintmax_t tail_bytes);

}  // namespace quorvane::file_io::os
