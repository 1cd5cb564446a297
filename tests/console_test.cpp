// The console device through a real pseudo-terminal, and without any terminal.
#include <gtest/gtest.h>

#include "support/cp932.h"
#include "support/subprocess.h"
#include "text/cp932.h"

namespace {

using testing_support::cp932;
using testing_support::Launch;
using testing_support::run;

TEST(ConsoleMessages, ReachTheTerminalConvertedInOrderAndNotStandardOutput) {
  auto outcome = run(Launch{{CONMSG_PROBE}});
  EXPECT_EQ(outcome.terminal,
            "日付不連続 20230401 20230403"
            "plain text, 100%\n"
            "schedule.txt error 集計開始日=20221201 ﾌｧｲﾙ年度=2023");
  EXPECT_EQ(outcome.out, "0\n0\n0\n");
  EXPECT_EQ(outcome.err, "");
}

// The notice goes to standard output, and the text itself, which would reach no one,
// to standard error, each ending its line.
TEST(ConsoleMessages, WithoutTerminalTheNoticeGoesToStandardOutput) {
  Launch launch{{CONMSG_PROBE}};
  launch.with_terminal = false;
  launch.env = {"LC_ALL=C"};
  auto outcome = run(launch);
  EXPECT_EQ(outcome.out,
            "DISPLAY: console open error\n1\n"
            "DISPLAY: console open error\n1\n"
            "DISPLAY: console open error\n1\n");
  EXPECT_EQ(outcome.err, cp932("日付不連続 20230401 20230403\n"
                               "plain text, 100%\n"
                               "schedule.txt error 集計開始日=20221201 ﾌｧｲﾙ年度=2023\n"));
  EXPECT_EQ(outcome.terminal, "");
}

TEST(Charset, IsKnownByItsNameHoweverSpelt) {
  using platform::Charset;
  const struct {
    const char* name;
    Charset charset;
  } kCases[] = {
      {"UTF-8", Charset::kUtf8},        {"utf8", Charset::kUtf8},         {"SJIS", Charset::kCp932},
      {"Shift_JIS", Charset::kCp932},   {"CP932", Charset::kCp932},       {"WINDOWS-31J", Charset::kCp932},
      {"EUC-JP", Charset::kEucJp},      {"eucJP", Charset::kEucJp},       {"ANSI_X3.4-1968", Charset::kUnknown},
      {"ISO-8859-1", Charset::kUnknown}, {"", Charset::kUnknown},
  };
  for (const auto& c : kCases) EXPECT_EQ(platform::charset_named(c.name), c.charset) << c.name;
}

// Our texts into a file or a pipe in the locale's characters, always well-formed: '?'
// for what the set lacks or a byte that is no character; on a terminal, what would act
// on it or swallow a character shown as cat -v shows it.
TEST(Charset, Cp932TextInEachCharacterSet) {
  using platform::Charset;
  const std::string text = cp932("出社 ①\t") + "\x1b[m\xff";
  EXPECT_EQ(platform::cp932_in_charset(text, Charset::kUtf8), "出社 ①\t\x1b[m?");
  EXPECT_EQ(platform::cp932_in_charset(text, Charset::kEucJp), "\xbd\xd0\xbc\xd2 \xad\xa1\t\x1b[m?");
  EXPECT_EQ(platform::cp932_in_charset(text, Charset::kCp932), text);
  EXPECT_EQ(platform::cp932_in_charset(text, Charset::kUnknown), text);
  EXPECT_EQ(platform::cp932_for_terminal(text, Charset::kUtf8), "出社 ①\t^[[mM-^?");
  EXPECT_EQ(platform::cp932_for_terminal(text, Charset::kUnknown), "出社 ①\t^[[mM-^?");
  EXPECT_EQ(platform::cp932_for_terminal(text, Charset::kEucJp), "\xbd\xd0\xbc\xd2 \xad\xa1\t^[[mM-^?");
  EXPECT_EQ(platform::cp932_for_terminal(text, Charset::kCp932), cp932("出社 ①\t") + "^[[mM-^?");
  // A lead byte alone would swallow the character after it.
  EXPECT_EQ(platform::cp932_for_terminal("a\x93\n", Charset::kCp932), "aM-^S\n");
  // A pair of bytes where CP932 holds no character: one '?', never its second byte as
  // a letter of its own.
  EXPECT_EQ(platform::cp932_in_charset("\x85" "A\n", Charset::kUtf8), "?\n");
  EXPECT_EQ(platform::cp932_in_charset("\x85" "A\n", Charset::kEucJp), "?\n");
}

TEST(Cp932ToUtf8, ConvertsCharactersAndPassesOtherBytesThrough) {
  const struct {
    std::string cp932, utf8;
  } kCases[] = {
      {"plain ASCII\n", "plain ASCII\n"},
      {"\x93\xfa\x95\x74", "日付"},
      {"\xcc\xa7\xb2\xd9", "ﾌｧｲﾙ"},
      {"\x81\x40", "\u3000"},
      {"a\xff"
       "b",
       "a\xff"
       "b"},                   // never a CP932 byte
      {"end\x93", "end\x93"},  // lead byte cut off at the end
      {"\x93\xfa\xff\x95\x74", "日\xff付"},
  };
  for (const auto& c : kCases) EXPECT_EQ(platform::cp932_to_utf8(c.cp932), c.utf8) << c.cp932;
}

TEST(Cp932ForTerminal, ShowsWhatWouldActOnTheTerminalAsCatVDoes) {
  const struct {
    std::string cp932, shown;
  } kCases[] = {
      {"\x93\xfa\x95\x74\tA\n", "日付\tA\n"},  // characters, tab and line feed as they are
      {"\x1b[2J\x1b]0;title\x07", "^[[2J^[]0;title^G"},
      {std::string("a\0b\x7f", 4), "a^@b^?"},
      {"\x93\xfa\xff\x80\xa0", "日M-^?M-^@M- "},  // no CP932 character
      {"\x93\x1b[m", "M-^S^[[m"},                 // a lead byte cut off by a control byte
  };
  for (const auto& c : kCases) EXPECT_EQ(platform::cp932_for_terminal(c.cp932), c.shown) << c.shown;
}

}  // namespace
