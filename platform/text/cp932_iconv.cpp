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

bool is_control(unsigned char c) { return is_terminal_control(c); }

// Appends all of in converted by cd; where cd stops at what it cannot convert,
// skip_invalid(out, in, in_left) appends what stands for it and moves past it.
template <typename SkipInvalid>
void run_iconv(iconv_t cd, char* in, size_t in_left, std::string& out, SkipInvalid skip_invalid) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char chunk[1024];
  while (in_left > 0) {
    char* dst = chunk;
    size_t dst_left = sizeof chunk;
    size_t rc = iconv(cd, &in, &in_left, &dst, &dst_left);
    out.append(chunk, static_cast<std::size_t>(dst - chunk));
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      skip_invalid(out, in, in_left);
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

// Appends text converted, each byte that starts no CP932 character handed to invalid().
template <typename Invalid>
void convert(std::string& out, std::string_view text, Invalid invalid) {
  iconv_t cd = converter();
  if (all_ascii(text) || cd == reinterpret_cast<iconv_t>(-1)) {
    out.append(text);
    return;
  }
  run_iconv(cd, const_cast<char*>(text.data()), text.size(), out,
            [&](std::string& o, char*& in, size_t& in_left) {
              invalid(o, static_cast<unsigned char>(*in++));
              --in_left;
            });
}

}  // namespace

std::string cp932_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 2 + 4);
  // Not CP932: show the byte as it is rather than lose it.
  convert(out, text, [](std::string& o, unsigned char c) { o.push_back(static_cast<char>(c)); });
  return out;
}

namespace {

// A byte that starts no CP932 character, shown as cat -v shows it (M-^?, M-x).
void append_visible_byte(std::string& out, unsigned char c) {
  out += "M-";
  const auto low = static_cast<unsigned char>(c & 0x7F);
  if (is_control(low)) {
    append_visible_control(out, low);
  } else {
    out.push_back(static_cast<char>(low));
  }
}

// text for a terminal, in the runs between control bytes (which never belong to a CP932
// character: no second byte is below 0x40, nor 0x7F), each run converted by run().
template <typename Run>
std::string for_terminal(std::string_view text, Run run) {
  std::string out;
  out.reserve(text.size() * 3 / 2 + 4);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !is_control(static_cast<unsigned char>(text[i]))) continue;
    run(out, text.substr(start, i - start));
    if (i < text.size()) append_visible_control(out, static_cast<unsigned char>(text[i]));
    start = i + 1;
  }
  return out;
}

// The converter from CP932 to charset, or -1 where there is none (CP932 itself).
iconv_t converter_to(Charset charset) {
  if (charset == Charset::kEucJp) {
    // EUC-JP-MS holds the characters CP932 adds to JIS X 0208 (circled digits and the
    // like), which plain EUC-JP lacks.
    static iconv_t cd = [] {
      iconv_t ms = iconv_open("EUC-JP-MS", "CP932");
      return ms != reinterpret_cast<iconv_t>(-1) ? ms : iconv_open("EUC-JP", "CP932");
    }();
    return cd;
  }
  if (charset == Charset::kUtf8 || charset == Charset::kUnknown) return converter();
  return reinterpret_cast<iconv_t>(-1);
}

// Appends text in the converter's character set: a character the set lacks as '?', a
// byte that starts no CP932 character handed to bad().
template <typename Bad>
void convert_to(iconv_t cd, std::string& out, std::string_view text, Bad bad) {
  if (all_ascii(text) || cd == reinterpret_cast<iconv_t>(-1)) {
    out.append(text);
    return;
  }
  run_iconv(cd, const_cast<char*>(text.data()), text.size(), out,
            [&](std::string& o, char*& in, size_t& in_left) {
              const std::size_t n = cp932_character_at(std::string_view(in, in_left), 0);
              if (n == 0) {
                bad(o, static_cast<unsigned char>(*in));
                ++in;
                --in_left;
              } else {
                o.push_back('?');
                in += n;
                in_left -= n;
              }
            });
}

}  // namespace

std::string cp932_for_terminal(std::string_view text) {
  return for_terminal(text, [](std::string& out, std::string_view run) {
    convert(out, run, append_visible_byte);
  });
}

std::string cp932_for_terminal(std::string_view text, Charset charset) {
  if (charset == Charset::kUtf8 || charset == Charset::kUnknown) return cp932_for_terminal(text);
  if (charset == Charset::kCp932) {
    // The terminal shows CP932 itself: only what would act on it, or swallow the
    // character after it (a lead byte alone), is made visible.
    return for_terminal(text, [](std::string& out, std::string_view run) {
      for (std::size_t i = 0; i < run.size();) {
        const std::size_t n = cp932_character_at(run, i);
        if (n == 0) {
          append_visible_byte(out, static_cast<unsigned char>(run[i++]));
        } else {
          out.append(run, i, n);
          i += n;
        }
      }
    });
  }
  const iconv_t cd = converter_to(charset);
  return for_terminal(text, [&](std::string& out, std::string_view run) {
    convert_to(cd, out, run, append_visible_byte);
  });
}

std::string cp932_in_charset(std::string_view text, Charset charset) {
  if (charset == Charset::kCp932 || charset == Charset::kUnknown) return std::string(text);
  std::string out;
  out.reserve(text.size() * 3 / 2 + 4);
  convert_to(converter_to(charset), out, text, [](std::string& o, unsigned char) { o.push_back('?'); });
  return out;
}

std::string cp932_of(char32_t point) {
  static iconv_t cd = iconv_open("CP932", "UTF-32LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  char in[4] = {static_cast<char>(point & 0xFF), static_cast<char>(point >> 8 & 0xFF),
                static_cast<char>(point >> 16 & 0xFF), static_cast<char>(point >> 24)};
  char bytes[8];
  char* src = in;
  char* dst = bytes;
  size_t in_left = sizeof in, out_left = sizeof bytes;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &in_left, &dst, &out_left) == static_cast<size_t>(-1)) return {};
  return std::string(bytes, static_cast<std::size_t>(dst - bytes));
}

}  // namespace platform
