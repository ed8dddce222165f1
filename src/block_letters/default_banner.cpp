#include "block_letters/default_banner.hpp"

namespace quorvane {

// "QUORVANE" in block letters. Every stroke casts a one-character shadow along
// its right and lower edges; the shadow's corners follow the strokes (a top
// end of a right-hand shadow is a down-left corner, a left end of a lower
// shadow an up-right corner, inner corners open down-right).
const std::string DEFAULT_ASCII_ART =
    " ████╗   ██╗ ██╗  ████╗  █████╗  ██╗ ██╗  ████╗  ██╗ ██╗ ██████╗\n"
    "██╔═██╗  ██║ ██║ ██╔═██╗ ██╔═██╗ ██║ ██║ ██╔═██╗ ███╗██║ ██╔═══╝\n"
    "██║ ██║  ██║ ██║ ██║ ██║ █████╔╝ ██║ ██║ ██████║ ██████║ █████╗\n"
    "██║███║  ██║ ██║ ██║ ██║ ██╔═██╗ ╚████╔╝ ██╔═██║ ██╔███║ ██╔══╝\n"
    "╚███╔██╗ ╚████╔╝ ╚████╔╝ ██║ ██║  ╚██╔╝  ██║ ██║ ██║╚██║ ██████╗\n"
    " ╚══╝╚═╝  ╚═══╝   ╚═══╝  ╚═╝ ╚═╝   ╚═╝   ╚═╝ ╚═╝ ╚═╝ ╚═╝ ╚═════╝";

}  // namespace quorvane
