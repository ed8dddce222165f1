// The file system calls on Windows, through the C runtime's descriptors.
#include "platform/file_descriptor.hpp"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace quorvane::file_io::os {

int close(int fd) { return ::_close(fd) == 0 ? 0 : errno; }

FileDescriptor open_for_reading(const std::filesystem::path& path) {
    // fd stays -1 when the open fails, which is what valid() tests, so the returned error code is
    // not needed. _O_BINARY stops the C runtime from translating line ends.
    int fd = -1;
    ::_wsopen_s(&fd, path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYNO, 0);
    return FileDescriptor(fd);
}

FileDescriptor create_new(const std::filesystem::path& path) {
    // _O_EXCL together with _O_CREAT fails on an existing name; write_temporary relies on that to
    // try another suffix.
    int fd = -1;
    ::_wsopen_s(&fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYNO, _S_IREAD | _S_IWRITE);
    return FileDescriptor(fd);
}

FileDescriptor open_own_file_locked(const std::filesystem::path& path) {
    // Windows has no O_NOFOLLOW: a link (a reparse point) is refused by name.
    std::error_code error;
    // symlink_status looks at the name itself, not at what a link points to. A missing file
    // passes, so that the open below can create it.
    const std::filesystem::file_type type = std::filesystem::symlink_status(path, error).type();
    if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::regular) {
        return FileDescriptor(-1);
    }
    int fd = -1;
    ::_wsopen_s(&fd, path.c_str(), _O_RDWR | _O_APPEND | _O_CREAT | _O_BINARY, _SH_DENYNO, _S_IREAD | _S_IWRITE);
    return FileDescriptor(fd);
}

long long read_some(int fd, char* buffer, std::size_t size) {
    // _read takes an unsigned count; the callers in files.cpp ask for 65536 bytes at a time, so
    // the cast loses nothing.
    return ::_read(fd, buffer, static_cast<unsigned>(size));
}

long long write_some(int fd, const char* buffer, std::size_t size) {
    return ::_write(fd, buffer, static_cast<unsigned>(size));
}

int sync_to_disk(int fd) { return ::_commit(fd) == 0 ? 0 : errno; }

int set_permissions(int, std::filesystem::perms) { return 0; }

bool seek_to_tail(int fd, std::uintmax_t tail_bytes) {
    const long long size = ::_lseeki64(fd, 0, SEEK_END);
    if (size < 0) return false;
    // With 1000 bytes and a tail of 300 the start is 700; with 200 bytes it is 0, never negative.
    const auto start = static_cast<std::uintmax_t>(size) > tail_bytes ? size - static_cast<long long>(tail_bytes) : 0;
    return ::_lseeki64(fd, start, SEEK_SET) >= 0;
}

}  // namespace quorvane::file_io::os
