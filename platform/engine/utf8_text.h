#pragma once
// Text that goes out (a line on standard output, a message) is valid UTF-8: outside bytes that are
// not (a path, a file's text quoted in an error) become U+FFFD, one for each byte that starts no
// valid sequence.
#include <string>
#include <string_view>

namespace platform {

std::string validUtf8(std::string_view text);

}  // namespace platform
