#pragma once

// Reading and replacing the small files the program keeps: whole reads with
// a size limit, replacements that never leave a partial file, and appends
// that several processes can make at once. Every function here reports a
// failure the same way: it throws FileError, whose message says what
// failed and why, and then has changed nothing.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/errors.hpp"

namespace quorvane::file_io {

// UTF-8 text of a path, for messages.
[[nodiscard]] std::string path_text(const std::filesystem::path& path);

// Creates the folder and its missing parents.
void create_folders(const std::filesystem::path& folder);

// The whole content of a regular file. Fails when it cannot be read, is not
// a regular file, or holds more than `max_bytes` bytes.
[[nodiscard]] std::string read_file(const std::filesystem::path& path, std::uintmax_t max_bytes);

// The path with every symbolic link along its last part followed, also a
// dangling one, so a file reached through a link is written where the link
// points. Other paths come back unchanged.
[[nodiscard]] std::filesystem::path follow_links(const std::filesystem::path& path);

// Replaces the file at `path` (after follow_links) with `contents`: written to
// a uniquely named new file beside it, flushed to the disk, given the old
// file's permissions, then renamed over it in one step. Concurrent
// replacements each install one complete file. On failure the old file is
// untouched and no temporary file is left behind; the message is the
// system's reason alone.
void replace_file(const std::filesystem::path& path, std::string_view contents);

// A file kept beside the original by keep_beside.
struct KeptFile {
    std::filesystem::path path;
    bool moved = false;  // the original itself went there; otherwise a copy
};

// Keeps a copy of the file at `path` beside it as "<name>.<suffix>", or
// "<name>.<suffix>.2", ".3", ... when that name is taken. Where the file
// cannot be copied it is moved there instead. Fails when neither works.
KeptFile keep_beside(const std::filesystem::path& path, std::string_view suffix);

// Takes back a keep_beside of `original`: removes the copy, or moves the file
// back.
void undo_keep(const KeptFile& kept, const std::filesystem::path& original);

// Appends `text` to the file at `path` in the system's append mode, so
// writers in several processes never overwrite each other, creating the file
// when there is none. Only a regular file of this user's own with a single
// name is written: a symbolic link, a second name of some file, a device or
// pipe, or another user's file is left alone (a failure). While the file is
// still held (other appends wait), `after_append` gets up to its last
// `tail_bytes` bytes, and may replace the file with no append lost meanwhile.
void append_to_own_file(const std::filesystem::path& path, std::string_view text, std::uintmax_t tail_bytes,
                        const std::function<void(std::string_view tail)>& after_append);

}  // namespace quorvane::file_io
