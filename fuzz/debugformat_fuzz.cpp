// The debug formatter: a format text and the values handed with it, through formatChecked and the
// debug_log path that writes the result or the format error.
// Input: the format text up to the first NUL byte, then values, each a kind byte and its payload
// (number: 8 raw bytes; integer: 8 bytes; text: a length byte and that many bytes; bool: one byte;
// absent: nothing), at most 40 of them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/base/baseConstants.h"
#include "common/base/utils.h"
#include "fuzz/support/fuzz_input.h"
#include "tests/support/world.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::Input in(data, size);
  const std::string fmt = in.until('\0');
  std::vector<FormatArg> args;
  std::size_t textBytes = 0;
  while (!in.empty() && args.size() < 40) {
    switch (in.byte() % 5) {
      case 0: args.push_back(FormatArg::ofNumber(in.real())); break;
      case 1: args.push_back(FormatArg::ofInteger(in.integer(INT64_MIN, INT64_MAX))); break;
      case 2: {
        std::string t = in.bytes(in.byte());
        textBytes += t.size();
        args.push_back(FormatArg::ofText(std::move(t)));
        break;
      }
      case 3: args.push_back(FormatArg::ofBool(in.flag())); break;
      default: args.push_back(FormatArg::absent()); break;
    }
  }

  testsupport::World world;
  const auto text = formatChecked(fmt, args);
  if (text) {
    // Width and precision are at most two digits, so no directive can write more than a number's
    // longest form padded to 99, or its text; a longer result means a runaway directive.
    const std::size_t bound = fmt.size() * 400 + textBytes * 2 + 1;
    if (text->size() > bound) {
      std::fprintf(stderr, "formatted %zu bytes from a %zu-byte format\n", text->size(), fmt.size());
      std::abort();
    }
  }
  basedefine().is_debug = true;
  utils_detail::debugLogWrite(nullptr, fmt, args);
  return 0;
}
