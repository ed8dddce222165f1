#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace quorvane::testing {

// Collects what is written to a standard stream for the life of the object.
class StreamCapture {
public:
    explicit StreamCapture(std::ostream& stream) : _stream(stream), _old(stream.rdbuf(_buffer.rdbuf())) {}
    ~StreamCapture() { _stream.rdbuf(_old); }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;
    [[nodiscard]] std::string text() const { return _buffer.str(); }

private:
    std::ostream& _stream;
    std::ostringstream _buffer;
    std::streambuf* _old;
};

}  // namespace quorvane::testing
