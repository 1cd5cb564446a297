#include "text/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

iconv_t converter() {
  static iconv_t cd = iconv_open("UTF-8", "CP932");
  return cd;
}

bool all_ascii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::string cp932_to_utf8(std::string_view text) {
  iconv_t cd = converter();
  if (all_ascii(text) || cd == reinterpret_cast<iconv_t>(-1)) return std::string(text);

  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out;
  out.reserve(text.size() * 3 / 2 + 4);
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char chunk[1024];
  while (in_left > 0) {
    char* dst = chunk;
    size_t dst_left = sizeof chunk;
    size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
    out.append(chunk, dst - chunk);
    if (rc == static_cast<size_t>(-1) && (errno == EILSEQ || errno == EINVAL)) {
      // Not CP932: show the byte as it is rather than lose it.
      out.push_back(*in++);
      --in_left;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

}  // namespace platform
