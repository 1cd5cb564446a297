// The piece numbers and their 15-digit rounding, row by row as worked out by hand.
#include "editz.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "vcl/scripted.h"
#include "vcl/vcl.h"

namespace {

using restore::EDITZ;
using restore::EditzAllocator;
using restore::round15;
using restore::roundx;
using restore::set_editz_allocator;

// EXPECT_EQ compares doubles exactly, so each result must be the very double its literal denotes:
// 0.1 + 0.2 is 0.30000000000000004 and has to come back as 0.3 itself.
TEST(Round15, WorkedExamples) {
  const struct {
    double x, result;
  } kCases[] = {
      {0.1 + 0.2, 0.3},
      {1.0000000000000002, 1},
      {0.49999999999999994, 0.5},
      {0.9999999999999999, 1},
      {1.2345678901234567, 1.23456789012346},
      {9.999999999999998, 10},
      {12.5, 12.5},
      {0, 0},
      {-2.0000000000000004, -2},
  };
  for (const auto& c : kCases) EXPECT_EQ(round15(c.x), c.result) << c.x;
  // Negative zero equals 0, so this row accepts either sign.
  EXPECT_EQ(round15(-0.0), 0);
}

TEST(Roundx, WorkedExamples) {
  const struct {
    // The power of ten rounded to: -2 keeps hundredths, 2 gives whole hundreds (1250 becomes
    // 1300). Halves go away from zero, judged on the decimal value: 2.675 is stored slightly below
    // itself, yet must give 2.68.
    int n;
    double x, result;
  } kCases[] = {
      {0, 2.5, 3},         {0, -2.5, -3},     {0, 2.49, 2},      {0, 0.4999999999999999, 1},
      {-2, 2.675, 2.68},   {-2, 1.005, 1.01}, {-2, 0.285, 0.29}, {-2, 1.255, 1.26},
      {-2, -1.005, -1.01}, {2, 1250, 1300},   {2, 1249, 1200},   {1, -15, -20},
      {0, -0.4, 0},
  };
  for (const auto& c : kCases) EXPECT_EQ(roundx(c.n, c.x), c.result) << c.n << " " << c.x;
  // The table's row for -0.4 cannot tell -0 from 0, so the sign bit is asked for separately.
  EXPECT_TRUE(std::signbit(roundx(0, -0.4)));  // negative zero
  EXPECT_EQ(roundx(0, 0), 0);
  EXPECT_EQ(roundx(0, -0.0), 0);
}

// The value is rounded to a whole number, its sign dropped, and its last width digits kept,
// zero-filled: 6.5 gives "07", 123 gives "23".
TEST(Editz, WorkedExamples) {
  const struct {
    int width;
    double value;
    const char* text;
  } kCases[] = {
      {2, 1, "01"},    {2, 7, "07"},   {2, 42, "42"},  {2, 99, "99"},
      {2, 100, "00"},  {2, 101, "01"}, {2, 123, "23"}, {2, 0, "00"},
      {2, 6.5, "07"},  {2, 0.4, "00"}, {2, -3, "03"},  {3, 5, "005"},
      {4, 12, "0012"}, {1, 45, "5"},   {0, 123, ""},   {20, 1, "00000000000000000001"},
  };
  for (const auto& c : kCases)
    EXPECT_STREQ(EDITZ(c.width, c.value), c.text) << c.width << " " << c.value;
}

// A single buffer reused by both calls would turn the first text into "42".
TEST(Editz, EachTextStaysIntact) {
  const char* first = EDITZ(2, 7);
  const char* second = EDITZ(2, 42);
  EXPECT_NE(first, second);
  EXPECT_STREQ(first, "07");
  EXPECT_STREQ(second, "42");
}

TEST(Editz, OutsideTheSettledRangeNothingOverflows) {
  EXPECT_STREQ(EDITZ(-1, 5), "");
  EXPECT_STREQ(EDITZ(25, 1), "000000000000000000001");  // all the block holds
  // Only the length is settled here, not which digits appear.
  EXPECT_EQ(std::string(EDITZ(2, 1e300)).size(), 2u);
  EXPECT_STREQ(EDITZ(2, INFINITY), "00");
  EXPECT_STREQ(EDITZ(2, NAN), "00");
}

TEST(Editz, MemoryShortageShowsItsMessage) {
  vcl::scripted::reset();
  restore::set_editz_message(vcl::ShowMessage);  // as the window sets it
  EditzAllocator previous = set_editz_allocator([](std::size_t) -> void* { return nullptr; });
  const char* text = EDITZ(2, 1);
  // Put back before the checks, since the allocator is shared by later EDITZ calls.
  set_editz_allocator(previous);
  EXPECT_STREQ(text, "MEMORY SHORTAGE");
  EXPECT_EQ(vcl::scripted::script().messages,
            std::vector<std::string>{"EDITZ ERROR MEMORY SHORTAGE\n"});
}

}  // namespace
