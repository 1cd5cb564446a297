// CP932 for the tests through the C library's iconv.
#include <iconv.h>

#include <stdexcept>

#include "support/cp932.h"

namespace testing_support {

std::string cp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  // CP932 needs at most two bytes for a character and UTF-8 at least one, so twice the input
  // always suffices.
  std::string out(utf8.size() * 2 + 1, '\0');
  char* in = const_cast<char*>(utf8.data());
  size_t in_left = utf8.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) throw std::runtime_error("not convertible: " + utf8);
  // Cuts off the unused tail: 3 input bytes give room for 7; with 2 written, 5 are left.
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace testing_support
