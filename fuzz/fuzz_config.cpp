// The settings loader on arbitrary bytes: every input gives a record or is
// rejected with ConfigError (the loader then uses the defaults); nothing else
// may escape. A record that loads saves and loads back equal, with either
// line break.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "config/config.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    quorvane::Config config;
    try {
        config = quorvane::parse_config(bytes);
    } catch (const quorvane::ConfigError&) {
        return 0;
    }
    for (const std::string_view line_break : {"\n", "\r\n"}) {
        if (quorvane::parse_config(quorvane::serialize_config(config, line_break)) != config) std::abort();
    }
    return 0;
}
