/*
 * Builds the program's folder path from the platform's settings root.
 */
#include "common/program_files.hpp"

#include "platform/folders.hpp"

namespace quorvane {

std::filesystem::path program_files_folder() { return user_settings_root() / "quorvane"; }

}  // namespace quorvane
