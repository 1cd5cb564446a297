#include "source_text.h"

#include "text/cp932.h"

namespace tally {

Bom bom_of(std::string_view start) {
  if (start.substr(0, 3) == "\xEF\xBB\xBF") return {SourceEncoding::kUtf8, 3};
  if (start.substr(0, 2) == "\xFF\xFE") return {SourceEncoding::kUtf16Le, 2};
  if (start.substr(0, 2) == "\xFE\xFF") return {SourceEncoding::kUtf16Be, 2};
  return {SourceEncoding::kCp932, 0};
}

void Utf8Check::feed(std::string_view text) {
  for (std::size_t i = 0; i < text.size() && valid_; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (need_ > 0) {
      if (c < low_ || c > high_) {
        valid_ = false;
        break;
      }
      low_ = 0x80;
      high_ = 0xBF;
      --need_;
      continue;
    }
    if (c < 0x80) continue;
    beyond_ascii_ = true;
    // The lead byte fixes the length, and for some leads the range of the first
    // continuation byte (which rules out overlong forms, surrogates and > U+10FFFF).
    if (c >= 0xC2 && c <= 0xDF) {
      need_ = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need_ = 2;
      if (c == 0xE0) low_ = 0xA0;
      if (c == 0xED) high_ = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need_ = 3;
      if (c == 0xF0) low_ = 0x90;
      if (c == 0xF4) high_ = 0x8F;
    } else {
      valid_ = false;
    }
  }
}

SourceEncoding detect_encoding(std::string_view start, std::FILE* rest) {
  const Bom bom = bom_of(start);
  if (bom.length > 0) return bom.encoding;
  Utf8Check check;
  check.feed(start);
  if (check.still_valid() && !std::feof(rest) && !std::ferror(rest)) {
    const long here = std::ftell(rest);
    if (here < 0) return SourceEncoding::kCp932;
    char buffer[1 << 16];
    std::size_t got;
    while (check.still_valid() && (got = std::fread(buffer, 1, sizeof buffer, rest)) > 0)
      check.feed(std::string_view(buffer, got));
    // A read error here comes again where the reader reads on, and is reported there.
    const bool read_whole = !std::ferror(rest);
    std::clearerr(rest);
    if (std::fseek(rest, here, SEEK_SET) != 0) return SourceEncoding::kCp932;
    if (!read_whole) return SourceEncoding::kCp932;
  }
  return check.valid() && check.beyond_ascii() ? SourceEncoding::kUtf8 : SourceEncoding::kCp932;
}

namespace {

// Decodes UTF-8 into UTF-16 units; returns how many bytes of text it used (an
// incomplete sequence at the end is left over).
std::size_t utf8_to_units(std::string_view text, std::u16string& units) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int length = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3
                            : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (length == 0) {  // no lead byte: not UTF-8
      units.push_back(u'?');
      ++i;
      continue;
    }
    if (i + static_cast<std::size_t>(length) > text.size()) {
      // Cut off, unless what follows already shows it is broken.
      bool whole_so_far = true;
      for (std::size_t k = i + 1; k < text.size(); ++k)
        whole_so_far &= (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80;
      if (whole_so_far) return i;
    }
    char32_t point = length == 1 ? c : c & (0xFF >> (length + 1));
    int k = 1;
    for (; k < length && i + k < text.size(); ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) break;
      point = (point << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(k);
    if (k < length || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      units.push_back(u'?');
    } else if (point >= 0x10000) {
      point -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (point >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (point & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(point));
    }
  }
  return i;
}

}  // namespace

void ToCp932::convert(std::string_view text, std::string& out) {
  std::string_view rest = text;
  if (!carry_.empty()) {
    carry_.append(text);
    rest = carry_;
  }
  units_.clear();
  std::size_t used = 0;
  if (encoding_ == SourceEncoding::kUtf8) {
    used = utf8_to_units(rest, units_);
  } else {
    const bool big_endian = encoding_ == SourceEncoding::kUtf16Be;
    for (; used + 1 < rest.size(); used += 2) {
      const auto first = static_cast<unsigned char>(rest[used]);
      const auto second = static_cast<unsigned char>(rest[used + 1]);
      units_.push_back(static_cast<char16_t>(big_endian ? first << 8 | second : second << 8 | first));
    }
    // A pair of surrogates cut in two waits for its second half.
    if (!units_.empty() && units_.back() >= 0xD800 && units_.back() <= 0xDBFF) {
      units_.pop_back();
      used -= 2;
    }
  }
  out += platform::utf16_to_cp932(units_);
  carry_ = std::string(rest.substr(used));
}

void ToCp932::finish(std::string& out) {
  if (!carry_.empty()) out += '?';
  carry_.clear();
}

}  // namespace tally
