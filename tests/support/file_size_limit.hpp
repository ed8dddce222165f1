#pragma once

#include <sys/resource.h>

#include <csignal>
#include <stdexcept>

namespace quorvane::testing {

// While it lives, no file this process writes grows beyond `bytes`: a write
// past the limit fails (EFBIG, "File too large"), even for root, for whom
// permission bits do not count. The signal that would end the process is
// ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        if (::getrlimit(RLIMIT_FSIZE, &_old_limit) != 0) throw std::runtime_error("getrlimit failed");
        _old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _old_limit;
        limit.rlim_cur = bytes;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            std::signal(SIGXFSZ, _old_handler);
            throw std::runtime_error("setrlimit failed");
        }
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &_old_limit);
        std::signal(SIGXFSZ, _old_handler);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit _old_limit{};
    void (*_old_handler)(int) = nullptr;
};

}  // namespace quorvane::testing
