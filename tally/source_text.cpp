#include "source_text.h"

namespace tally {

Bom bom_of(std::string_view start) {
  if (start.substr(0, 3) == "\xEF\xBB\xBF") return {FileMark::kUtf8, 3};
  if (start.substr(0, 2) == "\xFF\xFE") return {FileMark::kUtf16Le, 2};
  if (start.substr(0, 2) == "\xFE\xFF") return {FileMark::kUtf16Be, 2};
  return {FileMark::kNone, 0};
}

LineText LineDecoder::decode(std::string_view raw, bool beyond_ascii) {
  if (!beyond_ascii) return {raw, LineEncoding::kAscii, 0};
  if (platform::is_utf8(raw)) {
    converted_.clear();
    writer_.append_utf8(raw, converted_);
    return {converted_, LineEncoding::kUtf8, 0};
  }
  if (platform::is_cp932(raw)) return {raw, LineEncoding::kCp932, 0};
  const std::size_t unread_as_cp932 = platform::cp932_unreadable_bytes(raw);
  const std::size_t unread_as_utf8 = platform::utf8_unreadable_bytes(raw);
  converted_.clear();
  // UTF-8 Japanese is often well-formed CP932 as well, CP932 Japanese almost never
  // well-formed UTF-8: a tie goes to UTF-8.
  if (unread_as_utf8 <= unread_as_cp932) {
    writer_.append_utf8(raw, converted_);
    return {converted_, LineEncoding::kUtf8, unread_as_utf8};
  }
  for (std::size_t i = 0; i < raw.size();) {
    const std::size_t n = platform::cp932_character_at(raw, i);
    if (n == 0) {
      converted_.push_back('?');
      ++i;
    } else {
      converted_.append(raw, i, n);
      i += n;
    }
  }
  return {converted_, LineEncoding::kCp932, unread_as_cp932};
}

void Utf16ToCp932::convert(std::string_view bytes, std::string& out) {
  units_.clear();
  std::size_t i = 0;
  auto unit_of = [&](unsigned char first, unsigned char second) {
    units_.push_back(static_cast<char16_t>(big_endian_ ? first << 8 | second : second << 8 | first));
  };
  if (odd_byte_waiting_ && !bytes.empty()) {
    unit_of(static_cast<unsigned char>(odd_byte_), static_cast<unsigned char>(bytes[0]));
    odd_byte_waiting_ = false;
    i = 1;
  }
  for (; i + 1 < bytes.size(); i += 2)
    unit_of(static_cast<unsigned char>(bytes[i]), static_cast<unsigned char>(bytes[i + 1]));
  if (i < bytes.size()) {
    odd_byte_waiting_ = true;
    odd_byte_ = bytes[i];
  }
  decoder_.feed(units_, [&](char32_t point) { writer_.append(point, out); });
}

void Utf16ToCp932::finish(std::string& out) {
  decoder_.finish([&](char32_t point) { writer_.append(point, out); });
  if (odd_byte_waiting_) out.push_back('?');
  odd_byte_waiting_ = false;
}

}  // namespace tally
