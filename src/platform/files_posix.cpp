// The file system calls on POSIX systems.
#include "platform/file_descriptor.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace quorvane::file_io::os {

int close(int fd) { return ::close(fd) == 0 ? 0 : errno; }

FileDescriptor open_for_reading(const std::filesystem::path& path) {
    return FileDescriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
}

FileDescriptor create_new(const std::filesystem::path& path) {
    return FileDescriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
}

FileDescriptor open_own_file_locked(const std::filesystem::path& path) {
    // Another process may replace the file (a trim) between the open and the
    // lock: then the file now there is opened again, so no line goes to one
    // that is about to vanish.
    for (int attempt = 0; attempt < 10; ++attempt) {
        // O_NONBLOCK: opening a pipe with no reader would otherwise wait for one.
        FileDescriptor file(
            ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644));
        if (!file.valid()) return FileDescriptor(-1);
        struct stat opened {};
        if (::fstat(file.get(), &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid() ||
            opened.st_nlink != 1) {
            return FileDescriptor(-1);
        }
        if (::flock(file.get(), LOCK_EX) != 0) return FileDescriptor(-1);
        struct stat named {};
        if (::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            return FileDescriptor(file.release());
        }
    }
    return FileDescriptor(-1);
}

long long read_some(int fd, char* buffer, std::size_t size) { return ::read(fd, buffer, size); }

long long write_some(int fd, const char* buffer, std::size_t size) { return ::write(fd, buffer, size); }

int sync_to_disk(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int set_permissions(int fd, std::filesystem::perms permissions) {
    return ::fchmod(fd, static_cast<mode_t>(permissions)) == 0 ? 0 : errno;
}

bool seek_to_tail(int fd, std::uintmax_t tail_bytes) {
    const off_t size = ::lseek(fd, 0, SEEK_END);
    if (size < 0) return false;
    const off_t start = static_cast<std::uintmax_t>(size) > tail_bytes ? size - static_cast<off_t>(tail_bytes) : 0;
    return ::lseek(fd, start, SEEK_SET) >= 0;
}

}  // namespace quorvane::file_io::os
