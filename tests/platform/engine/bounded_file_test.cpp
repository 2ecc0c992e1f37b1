// A file named from outside is read only when it is a regular file within the stated size: an
// endless device, a pipe without a writer and a folder are refused at once, with the reason.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/bounded_file.h"

namespace {

namespace fs = std::filesystem;

TEST(BoundedFile, ReadsARegularFileUpToItsLimitAndRefusesTheRest) {
  const fs::path dir = fs::temp_directory_path() / ("qm_bounded_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "ten.txt", std::ios::binary) << std::string("0123456789");
  std::ofstream(dir / "empty.txt", std::ios::binary);
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);

  std::string why;
  EXPECT_EQ(platform::readBoundedFile(dir / "ten.txt", 10, &why), "0123456789");
  EXPECT_EQ(platform::readBoundedFile(dir / "empty.txt", 10, &why), "");
  const struct {
    fs::path file;
    std::size_t limit;
    const char* why;
  } refused[] = {
      {dir / "ten.txt", 9, "is larger than 9 bytes"},
      {dir, 10, "is a folder, not a file"},
      {"/dev/zero", 1 << 20, "is not a regular file"},
      {dir / "pipe", 10, "is not a regular file"},
      {dir / "none.txt", 10, "does not exist"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.file.string());
    why.clear();
    EXPECT_FALSE(platform::readBoundedFile(r.file, r.limit, &why));
    EXPECT_EQ(why, r.why);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
}

// A file longer than its stated size (one that grew after the look; the kernel's own files state
// none) is read to its end, and still refused past the limit.
TEST(BoundedFile, AFileLongerThanItsStatedSizeIsReadToItsEndWithinTheLimit) {
  const fs::path status = "/proc/self/status";
  std::string why;
  const auto text = platform::readBoundedFile(status, 1 << 20, &why);
  ASSERT_TRUE(text) << why;
  EXPECT_EQ(text->rfind("Name:", 0), 0u);
  EXPECT_FALSE(platform::readBoundedFile(status, 8, &why));
  EXPECT_EQ(why, "is larger than 8 bytes");
}

}  // namespace
