// The decisions the window backends share: scaling to the screen, wrapping a message,
// where the file dialog starts, which file a drop names, a label's face size.
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Unit1.h"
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

TEST(WindowLayout, OnlyALabelThatWouldRunIntoAControlIsDrawnSmaller) {
  // The form as designed: the room each label has before the control to its right.
  std::vector<vcl::Box> all;
  for (const vcl::ComponentResource& c : TFORM1.components)
    if (c.kind != vcl::ComponentKind::OpenDialog) all.push_back({c.left, c.top, c.width, c.height});
  const struct {
    const char* caption;
    int room;
  } kCases[] = {
      {"FILE=", 44},                               // the edit box at 80
      {"FILE RESTORE", 228},                       // Label3 at 288
      {"WHICH HAS BEEN MADE BY SLICEBOX.EXE", 437},  // the form's edge
  };
  for (const auto& c : kCases) {
    bool found = false;
    for (std::size_t i = 0; i < TFORM1.components.size(); ++i) {
      const vcl::ComponentResource& r = TFORM1.components[i];
      if (!r.caption || std::string(r.caption) != c.caption) continue;
      std::vector<vcl::Box> others;
      for (const vcl::Box& b : all)
        if (b.left != r.left || b.top != r.top) others.push_back(b);
      EXPECT_EQ(vcl::LabelRoom({r.left, r.top, r.width, r.height}, others, 729), c.room)
          << c.caption;
      found = true;
    }
    EXPECT_TRUE(found) << c.caption;
  }
}

// On the form as designed, "FILE=" alone has a text box beside it, and its text is
// centred on the box's height at any text height (a stand-in face drawn smaller).
TEST(WindowLayout, ALabelBesideATextBoxStandsOnTheLineOfItsText) {
  std::vector<vcl::Box> edits;
  for (const vcl::ComponentResource& c : TFORM1.components)
    if (c.kind == vcl::ComponentKind::Edit) edits.push_back({c.left, c.top, c.width, c.height});
  ASSERT_EQ(edits.size(), 1u);
  for (const vcl::ComponentResource& c : TFORM1.components) {
    if (c.kind != vcl::ComponentKind::Label) continue;
    const auto beside = vcl::TextBoxBeside({c.left, c.top, c.width, c.height}, edits);
    EXPECT_EQ(beside.has_value(), std::string(c.caption) == "FILE=") << c.caption;
  }
  const vcl::Box edit = edits[0];
  for (int text_height : {12, 16, 19}) {
    const int top = vcl::CentredTop(edit.top, edit.height, text_height);
    EXPECT_LE(std::abs((top + text_height / 2.0) - (edit.top + edit.height / 2.0)), 0.5) << text_height;
  }
}

TEST(WindowLayout, EveryCharacterOfEveryMessageLiesInsideItsBox) {
  // A box as wide as its text cut the text's end: FLTK draws a label 3 pixels in from
  // each side. Every message of the program, and a long Japanese path, at 96, 144 and
  // 192 dpi, each byte 9 pixels wide at 96 dpi.
  const std::string path = "/home/u/" + std::string(40, 'd') + "/\xE5\x86\x99\xE7\x9C\x9F.tif.02";
  const std::string kTexts[] = {
      "INPUTFILE INVALID",
      "Input File not defined!",
      "FILE RESTORED\nSIZE =3000000000 BYTES",
      "outfile open error",
      "READ ERROR\n" + path + "\nFILE NOT RESTORED",
      "SAME FILE\n" + path + "\nFILE NOT RESTORED",
      "WRITE ERROR\n" + path + "\nFILE NOT RESTORED",
      "RESTORE STOPPED\n" + path + "\nFILE NOT RESTORED",
      "MEMORY SHORTAGE",
      "FILE DIALOG ERROR: path too long (0x3003)",
  };
  for (int dpi : {96, 144, 192}) {
    const auto width_of = [dpi](const std::string& s) {
      return vcl::ScaleToDpi(9 * static_cast<int>(s.size()), dpi);
    };
    for (bool icon : {false, true}) {
      for (const std::string& text : kTexts) {
        const Lines lines = vcl::WrapText(text, vcl::WrapWidth(icon, dpi, 1600), width_of);
        int widest = 0;
        for (const std::string& line : lines) widest = std::max(widest, width_of(line));
        const int height = 20 * static_cast<int>(lines.size());
        const vcl::MessageBoxLayout l = vcl::PlanMessageBox(widest, height, icon, dpi, 1200);
        SCOPED_TRACE(text + " at " + std::to_string(dpi) + (icon ? " with the icon" : ""));
        EXPECT_GE(l.text_width - 2 * vcl::kLabelInset, widest);
        EXPECT_LE(l.text_x + l.text_width, l.width);
        EXPECT_GE(l.text_x, 0);
        EXPECT_EQ(l.text_height, height);
        EXPECT_LE(l.text_y + l.text_height, l.button_y);
        EXPECT_LE(l.width, 1600 * 3 / 4 + 1) << "within three quarters of the screen";
      }
    }
  }
}

TEST(WindowLayout, AWindowPastTheScreensEdgeIsMovedInside) {
  const struct {
    int position, size, start, length, expected;
  } kCases[] = {
      {245, 737, 0, 1600, 245},    // fits where the designer put it
      {245, 1474, 0, 1600, 126},   // 192 dpi on a 1600-pixel screen
      {245, 1474, 0, 1474, 0},     // exactly the screen's width
      {245, 2000, 0, 1600, 0},     // larger than the screen: its start stays visible
      {247, 478, 30, 738, 247},    // a panel at the top
      {10, 478, 30, 738, 30},      // under the panel: moved below it
  };
  for (const auto& c : kCases)
    EXPECT_EQ(vcl::FitOnScreen(c.position, c.size, c.start, c.length), c.expected)
        << c.position << "+" << c.size << " in " << c.start << "+" << c.length;
}

TEST(WindowLayout, TheTitleTellsHowFarATaskIsOrThatItStops) {
  constexpr std::uint64_t kTwoTerabytes = std::uint64_t{2} << 40;
  const struct {
    std::optional<std::uint64_t> total;
    std::uint64_t done;
    bool stopping;
    const char* title;
  } kCases[] = {
      {std::nullopt, 0, false, "Form1"},  // the task has not said how much it will do
      {4, 0, false, "Form1 - 0%"},
      {4, 1, false, "Form1 - 25%"},
      {3, 2, false, "Form1 - 66%"},  // whole percent, never ahead of the work
      {4, 4, false, "Form1 - 100%"},
      {4, 9, false, "Form1 - 100%"},  // a piece that grew
      {0, 0, false, "Form1 - 100%"},  // nothing to do
      {kTwoTerabytes, kTwoTerabytes - 1, false, "Form1 - 99%"},
      {UINT64_MAX, UINT64_MAX / 2, false, "Form1 - 50%"},
      {4, 1, true, "Form1 - stopping"},
      {std::nullopt, 0, true, "Form1 - stopping"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(vcl::TaskCaption("Form1", c.total, c.done, c.stopping), c.title)
        << (c.total ? *c.total : 0) << " " << c.done << " " << c.stopping;
}

TEST(WindowLayout, AConvertedNameConfirmedInAChooserIsTheFileOfItsBytes) {
  const std::string kTesuto = "\x83\x65\x83\x58\x83\x67.01";  // テスト.01 in code page 932
  const std::string kShown = "\xe3\x83\x86\xe3\x82\xb9\xe3\x83\x88.01";  // テスト.01 in UTF-8
  const auto shown_as = [&](const std::string& name) { return name == kTesuto ? kShown : name; };
  const struct {
    std::vector<std::string> folder;
    std::string shown;
    std::optional<std::string> file;
  } kCases[] = {
      {{"other.01", kTesuto}, "other.01", "other.01"},  // as it is
      {{"other.01", kTesuto}, kShown, kTesuto},         // shown converted: its bytes
      {{kTesuto, kShown}, kShown, kShown},              // a file of the very name shown wins
      {{"other.01", kTesuto}, "\xe3\x83\x86.01", std::nullopt},  // テ.01: none
      {{"other.01"}, "", std::nullopt},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(vcl::NameShownAs(c.shown, c.folder, shown_as), c.file) << c.shown;
}

TEST(WindowLayout, NamesInCp932AreShownConverted) {
  const struct {
    std::string name;
    bool cp932;
  } kCases[] = {
      {"photo.tif.02", false},                        // ASCII reads alike either way
      {"\xE5\x86\x99\xE7\x9C\x9F.tif.02", false},      // 写真 in UTF-8
      {"\x95\x5C\x83\x5C\x94\x5C.bin", true},          // 表ソ能: a second byte is '\\'
      {"\xCA\xDF\xBD\xDC\xB0\xC4\xDE", true},           // half-width kana
      {"\x95\x5C", true},
      {"\x95", false},                                // a lead byte cut off
      {"\x80\x41", false},                           // neither
  };
  for (const auto& c : kCases) EXPECT_EQ(vcl::ShowAsCp932(c.name), c.cp932) << c.name;
}

}  // namespace
