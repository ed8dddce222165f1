#pragma once

// How the platform module fails: every failure of a system service it calls
// is a PlatformError, whose message says what failed and why; failures of
// file operations are FileErrors among them.

#include <stdexcept>

namespace quorvane {

// Raised where a service of the system is missing or cannot be called.
struct PlatformError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Raised where a file or folder cannot be read, written, created or moved.
struct FileError : PlatformError {
    using PlatformError::PlatformError;
};

}  // namespace quorvane
