// The rule that names a set: which base name a chosen piece stands for, and the numbers
// of a set's pieces in order, as the divider and GNU split write them.
#include "piece_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using restore::PieceNumber;

TEST(PieceName, EachChosenPathStandsForItsBaseName) {
  const struct {
    const char* path;
    const char* base;  // nullptr: no piece
  } kCases[] = {
      {"D:\\work\\photo.tif.02", "D:\\work\\photo.tif"},
      {"/data/photo.tif.01", "/data/photo.tif"},
      {"report.db", "report"},                // any two bytes after the dot
      {"x.\x82\xa0", "x"},                    // one double-byte character
      // GNU split's widened numbers after 89: the dot and all the digits go.
      {"big.bin.9000", "big.bin"},
      {"big.bin.9899", "big.bin"},
      {"big.bin.990000", "big.bin"},
      {"big.bin.998999", "big.bin"},
      // No widened number: too few nines, a nine too many, odd widths, letters.
      {"big.bin.8000", nullptr},
      {"big.bin.9900", nullptr},
      {"big.bin.000", nullptr},
      {"big.bin.90000", nullptr},
      {"big.bin.900a", nullptr},
      {"big.bin.001", nullptr},
      {"notes.txt", nullptr},
      {"x00", nullptr},
      {"ab", nullptr},
  };
  for (const auto& c : kCases) {
    const std::optional<std::string> base = restore::base_of_piece(c.path);
    if (c.base) {
      EXPECT_EQ(base, std::optional<std::string>(c.base)) << c.path;
    } else {
      EXPECT_EQ(base, std::nullopt) << c.path;
    }
  }
}

TEST(PieceName, NumbersFollowTheDividerOrSplitsWidenedRun) {
  const struct {
    PieceNumber n;
    bool widened;
    std::optional<PieceNumber> next;
  } kCases[] = {
      {{2, 0}, false, PieceNumber{2, 1}},
      {{2, 89}, false, PieceNumber{2, 90}},
      {{2, 99}, false, std::nullopt},  // piece 100 would be numbered 00 again
      {{2, 89}, true, PieceNumber{4, 9000}},
      {{4, 9898}, true, PieceNumber{4, 9899}},
      {{4, 9899}, true, PieceNumber{6, 990000}},
      {{6, 998999}, true, PieceNumber{8, 99900000}},
      {{8, 99989999}, true, std::nullopt},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(restore::next_number(c.n, c.widened), c.next) << c.n.width << " " << c.n.value;
  }
}

}  // namespace
