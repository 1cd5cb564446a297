// The console device through a real pseudo-terminal, and without any terminal.
#include <gtest/gtest.h>

#include "text/cp932.h"
#include "support/subprocess.h"

namespace {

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

TEST(ConsoleMessages, WithoutTerminalTheNoticeGoesToStandardOutput) {
  Launch launch{{CONMSG_PROBE}};
  launch.with_terminal = false;
  auto outcome = run(launch);
  EXPECT_EQ(outcome.out,
            "DISPLAY: console open error\n1\n"
            "DISPLAY: console open error\n1\n"
            "DISPLAY: console open error\n1\n");
  EXPECT_EQ(outcome.terminal, "");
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
