#include <fontconfig/fontconfig.h>

#include <memory>

#include "vcl/face.h"

namespace vcl {
namespace {

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

const FcChar8* fc_text(const std::string& s) { return reinterpret_cast<const FcChar8*>(s.c_str()); }

// The pattern a toolkit builds when it asks for a family by name: what it gets is
// what fontconfig matches to it after the desktop's own rules.
Pattern matched(const std::string& family) {
  Pattern asked(FcPatternCreate(), FcPatternDestroy);
  FcPatternAddString(asked.get(), FC_FAMILY, fc_text(family));
  FcConfigSubstitute(nullptr, asked.get(), FcMatchPattern);
  FcDefaultSubstitute(asked.get());
  FcResult result;
  return Pattern(FcFontMatch(nullptr, asked.get(), &result), FcPatternDestroy);
}

bool covers_japanese(FcPattern* font) {
  FcLangSet* languages = nullptr;
  return FcPatternGetLangSet(font, FC_LANG, 0, &languages) == FcResultMatch &&
         FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

}  // namespace

std::string JapaneseFace(const std::string& designer_face) {
  if (!FcInit()) return "";
  Pattern asked(FcPatternCreate(), FcPatternDestroy);
  if (!designer_face.empty()) FcPatternAddString(asked.get(), FC_FAMILY, fc_text(designer_face));
  FcPatternAddString(asked.get(), FC_FAMILY, fc_text("sans-serif"));
  FcPatternAddString(asked.get(), FC_LANG, fc_text("ja"));
  FcConfigSubstitute(nullptr, asked.get(), FcMatchPattern);
  FcDefaultSubstitute(asked.get());
  FcResult result;
  std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
      FcFontSort(nullptr, asked.get(), FcFalse, nullptr, &result), FcFontSetDestroy);
  if (!fonts) return "";
  for (int i = 0; i < fonts->nfont; ++i) {
    FcPattern* font = fonts->fonts[i];
    FcChar8* family = nullptr;
    if (!covers_japanese(font) || FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch)
      continue;
    // Asked for again by this name, fontconfig must give a Japanese face back.
    const std::string name = reinterpret_cast<const char*>(family);
    Pattern again = matched(name);
    if (again && covers_japanese(again.get())) return name;
  }
  return "";
}

bool FaceCovers(const std::string& family, const std::string& text) {
  if (!FcInit()) return false;
  Pattern font = matched(family);
  FcCharSet* characters = nullptr;
  if (!font || FcPatternGetCharSet(font.get(), FC_CHARSET, 0, &characters) != FcResultMatch)
    return false;
  const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
  int left = static_cast<int>(text.size());
  while (left > 0) {
    FcChar32 character;
    const int used = FcUtf8ToUcs4(bytes, &character, left);
    if (used <= 0 || !FcCharSetHasChar(characters, character)) return false;
    bytes += used;
    left -= used;
  }
  return true;
}

}  // namespace vcl
