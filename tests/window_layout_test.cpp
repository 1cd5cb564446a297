// The decisions the window backends share: scaling to the screen, wrapping a message,
// where the file dialog starts, which file a drop names, a label's face size.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "vcl/layout.h"

namespace {

using Lines = std::vector<std::string>;

TEST(WindowLayout, ScalesToTheScreensDensity) {
  const struct {
    int value, dpi, expected;
  } kCases[] = {
      {737, 96, 737},  {737, 192, 1474}, {239, 144, 359},  // 358.5: halves round up
      {-16, 144, -24}, {-27, 120, -34},                    // -33.75
      {25, 120, 31},   {1, 72, 1},                         // 0.75
      {737, 0, 737},   {737, -96, 737},                    // no real density
  };
  for (const auto& c : kCases)
    EXPECT_EQ(vcl::ScaleToDpi(c.value, c.dpi), c.expected) << c.value << " at " << c.dpi;
}

// Every byte one unit wide: widths are byte counts.
int bytes(const std::string& s) { return static_cast<int>(s.size()); }

TEST(WindowLayout, MessagesWrapWithinTheWidth) {
  const struct {
    const char* name;
    std::string text;
    int width;
    Lines expected;
  } kCases[] = {
      {"short", "FILE RESTORED", 40, {"FILE RESTORED"}},
      {"own line ends kept",
       "READ ERROR\n/a/b\nFILE NOT RESTORED",
       40,
       {"READ ERROR", "/a/b", "FILE NOT RESTORED"}},
      {"at the last blank", "one two three four", 10, {"one two", "three four"}},
      {"a path breaks anywhere", "/aaaa/bbbb/cccc", 6, {"/aaaa/", "bbbb/c", "ccc"}},
      {"blanks at a break go", "ab    cd", 4, {"ab", "cd"}},
      {"narrower than one character", "abc", 0, {"a", "b", "c"}},
      {"empty lines stay", "a\n\nb", 5, {"a", "", "b"}},
      // 写真 in UTF-8: three bytes each, never parted.
      {"UTF-8 characters whole", "/\xE5\x86\x99\xE7\x9C\x9F", 4, {"/\xE5\x86\x99", "\xE7\x9C\x9F"}},
  };
  for (const auto& c : kCases) {
    const Lines lines = vcl::WrapText(c.text, c.width, bytes);
    EXPECT_EQ(lines, c.expected) << c.name;
    for (const std::string& line : lines) {
      if (line.size() > 1) {
        EXPECT_LE(bytes(line), std::max(c.width, 3)) << c.name;
      }
    }
  }
  // Code page 932: a double-byte character whose second byte is a letter or '\'.
  EXPECT_EQ(vcl::WrapText("a\x83\x41\x95\x5C", 3, bytes, true), (Lines{"a\x83\x41", "\x95\x5C"}));
}

TEST(WindowLayout, AWrappedPathKeepsEveryByte) {
  std::string path;
  for (int i = 0; i < 4000; ++i) path += static_cast<char>('a' + i % 26);
  std::string joined;
  for (const std::string& line : vcl::WrapText(path, 97, bytes)) {
    EXPECT_LE(line.size(), 97u);
    joined += line;
  }
  EXPECT_EQ(joined, path);
}

TEST(WindowLayout, TheDialogStartsWhereTheUserWorks) {
  const std::string deep = "/d/" + std::string(2100, 'x');
  const struct {
    const char* name;
    std::string last, working;
    std::size_t limit;
    std::string folder, file;
  } kCases[] = {
      {"first time: the working folder", "", "/home/u", 2048, "/home/u", ""},
      {"then the last piece", "/data/photo.tif.01", "/home/u", 2048, "/data", "photo.tif.01"},
      {"a piece at the root", "/photo.01", "/home/u", 2048, "/", "photo.01"},
      {"a bare name: the working folder", "photo.01", "/home/u", 2048, "/home/u", "photo.01"},
      {"folder fits, with the file it would not", "/" + std::string(2045, 'f') + "/p.01", "/home/u",
       2048, "/" + std::string(2045, 'f'), ""},
      {"folder too deep: the working folder", deep + "/p.01", "/home/u", 2048, "/home/u", ""},
      {"both too deep: the toolkit's own choice", deep + "/p.01", deep, 2048, "", ""},
  };
  for (const auto& c : kCases) {
    const vcl::DialogStart start = vcl::PlanOpenDialog(c.last, c.working, c.limit);
    EXPECT_EQ(start.folder, c.folder) << c.name;
    EXPECT_EQ(start.file, c.file) << c.name;
    EXPECT_LT(start.folder.size() + start.file.size(), c.limit) << c.name;
  }
}

TEST(WindowLayout, ADropNamesALocalFile) {
  const struct {
    const char* dropped;
    std::optional<std::string> file;
  } kCases[] = {
      {"file:///home/u/photo.tif.01\r\n", "/home/u/photo.tif.01"},
      {"file:///home/u/%E5%86%99%E7%9C%9F.01", "/home/u/\xE5\x86\x99\xE7\x9C\x9F.01"},
      {"file:///a%20b/c%2", "/a b/c%2"},  // a cut escape stays as it is
      {"file://localhost/tmp/x.01", "/tmp/x.01"},
      {"# from a file manager\nfile:///tmp/x.01\nfile:///tmp/y.01\n", "/tmp/x.01"},  // the first
      {"/tmp/x.01\n", "/tmp/x.01"},  // a plain path, as some programs drop text
      {"file://server/share/x.01", std::nullopt},
      {"http://example.org/x.01", std::nullopt},
      {"some words", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : kCases) EXPECT_EQ(vcl::FileFromDrop(c.dropped), c.file) << c.dropped;
}

TEST(WindowLayout, AWideStandInFaceIsDrawnSmaller) {
  const auto five_per_point = [](int size) { return 5 * size; };  // "FILE=": 5 em wide
  EXPECT_EQ(vcl::FitFontSize(16, 100, five_per_point), 16);       // fits as designed
  EXPECT_EQ(vcl::FitFontSize(16, 44, five_per_point), 8);
  EXPECT_EQ(vcl::FitFontSize(16, 3, five_per_point), 1);  // never below one
}

}  // namespace
