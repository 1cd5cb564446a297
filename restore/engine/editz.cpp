#include "editz.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine_texts.h"

namespace restore {
namespace {

constexpr int kBlockText = 50;  // twenty zeros, up to 29 digits, the terminator
constexpr int kZeros = 20;
constexpr int kMaxDigits = kBlockText - kZeros - 1;

// Every block EDITZ hands out, chained so that they stay reachable until the end.
struct Block {
  Block* next;
  char text[kBlockText];
};
Block* blocks = nullptr;

EditzAllocator allocator = std::malloc;

void message_on_standard_error(const std::string& text) { std::fputs(text.c_str(), stderr); }
EditzMessage editz_message = message_on_standard_error;

// Blanks positions from 16 leftwards while they hold `digit`, stopping at the point
// in position 1 at the latest; gives the position where the walk stopped.
int walk_left(char* text, char digit) {
  int i = 16;
  while (i > 1 && text[i] == digit) text[i--] = ' ';
  return i;
}

// Moves the exponent part (from position 17) directly behind position `last`.
void close_up(char* text, int last) {
  std::memmove(text + last + 1, text + 17, std::strlen(text + 17) + 1);
}

// 10 to the power n, the nearest double, on every C library: whole powers up to 10^22
// are exact, and dividing by one is correctly rounded. Some libraries' pow misses the
// last bit for negative n, and roundx(-2, 2.675) then comes out one bit off 2.68.
double power_of_ten(int n) {
  if (n < -22 || n > 22) return std::pow(10.0, n);
  double p = 1;
  for (int i = 0; i < (n < 0 ? -n : n); ++i) p *= 10;
  return n < 0 ? 1 / p : p;
}

}  // namespace

void set_editz_message(EditzMessage show) { editz_message = show; }

EditzAllocator set_editz_allocator(EditzAllocator allocate) {
  EditzAllocator previous = allocator;
  allocator = allocate;
  return previous;
}

double round15(double x) {
  if (!std::isfinite(x)) return x;
  double r = std::fabs(x);
  char text[64];  // "d.dddddddddddddddE+ddd" and the rounding's extra leading digit
  std::snprintf(text + 1, sizeof text - 1, "%.15E", r);
  char* t = text + 1;  // room for a carry into a new leading digit
  if (t[16] >= '5') {
    t[16] = '9';
    int stop = walk_left(t, '9');
    close_up(t, stop);
    int raise = stop == 1 ? 0 : stop;
    if (t[raise] != '9') {
      ++t[raise];
    } else {  // only the leading digit can be a 9 here: 9.E+00 becomes 10.E+00
      t[raise] = '0';
      *--t = '1';
    }
  } else {
    t[16] = '0';
    close_up(t, walk_left(t, '0'));
  }
  double value = 0;
  std::sscanf(t, "%lE", &value);
  return x < 0 ? 0 - value : value;
}

double roundx(int n, double x) {
  double a = x;
  double s = 1;
  if (!(x >= 0)) {
    a = std::fabs(x);
    s = -1;
  }
  double p = power_of_ten(n);
  double t = round15(0.5 * p + a);
  t = round15(t / p);
  t = std::floor(t);
  return t * p * s;
}

const char* EDITZ(int width, double value) {
  auto* block = static_cast<Block*>(allocator(sizeof(Block)));
  if (!block) {
    editz_message(text::kEditzMemoryShortage);
    return text::kMemoryShortage;
  }
  block->next = blocks;
  blocks = block;

  double r = roundx(0, value);
  if (!std::isfinite(r)) r = 0;
  char digits[400];  // "%.0f" of any finite double
  int k = std::snprintf(digits, sizeof digits, "%.0f", std::fabs(r));
  const char* from = digits;
  if (k > kMaxDigits) {  // beyond 10^29: keep the low digits, the only ones shown
    from += k - kMaxDigits;
    k = kMaxDigits;
  }
  char* text = block->text;
  std::memset(text, '0', kZeros);
  std::memcpy(text + kZeros, from, k + 1);

  if (width < 0) width = 0;
  if (width > kZeros + k) width = kZeros + k;
  return text + kZeros + k - width;
}

}  // namespace restore
