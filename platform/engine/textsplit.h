#pragma once
// The platform's text splitter: the pieces of a text between single separator characters.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Every piece between separators, empty pieces included ("a,,b" -> a, "", b); an empty text has
// no pieces.
std::vector<std::string> splitText(std::string_view text, char separator);

}  // namespace platform
