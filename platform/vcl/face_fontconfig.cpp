#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <utility>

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

// A face whose letters are all one width (IPAGothic beside IPAPGothic) stands in badly
// for a proportional designer's face: its labels come out wider. Fontconfig marks some
// such faces, not all (VL Gothic, Noto Sans Mono CJK), so the face's own letters tell:
// in a proportional face "i" is narrower than "M".
//
// Each face file is read once: a large one (Noto CJK is 19 MB) takes a while to open.
bool proportional(FcPattern* font) {
  int spacing = FC_PROPORTIONAL;
  FcPatternGetInteger(font, FC_SPACING, 0, &spacing);
  if (spacing != FC_PROPORTIONAL) return false;
  FcChar8* file = nullptr;
  int index = 0;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return true;
  FcPatternGetInteger(font, FC_INDEX, 0, &index);
  static std::map<std::pair<std::string, int>, bool> known;
  const auto key = std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
  if (const auto it = known.find(key); it != known.end()) return it->second;
  static FT_Library library = nullptr;
  if (!library && FT_Init_FreeType(&library) != 0) return true;
  FT_Face face = nullptr;
  if (FT_New_Face(library, key.first.c_str(), index, &face) != 0) return true;
  FT_Pos advance[2] = {0, 0};
  const char letters[2] = {'i', 'M'};
  for (int k = 0; k < 2; ++k)
    if (FT_Set_Pixel_Sizes(face, 0, 16) == 0 && FT_Load_Char(face, letters[k], FT_LOAD_NO_SCALE) == 0)
      advance[k] = face->glyph->advance.x;
  FT_Done_Face(face);
  return known[key] = advance[0] == 0 || advance[0] != advance[1];
}

bool covers_japanese(FcPattern* font) {
  FcLangSet* languages = nullptr;
  return FcPatternGetLangSet(font, FC_LANG, 0, &languages) == FcResultMatch &&
         FcLangSetHasLang(languages, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual;
}

std::string find_japanese_face(const std::string& designer_face);

}  // namespace

std::string JapaneseFace(const std::string& designer_face) {
  static std::map<std::string, std::string> known;
  if (const auto it = known.find(designer_face); it != known.end()) return it->second;
  return known[designer_face] = find_japanese_face(designer_face);
}

namespace {

std::string find_japanese_face(const std::string& designer_face) {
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
  // A proportional face first, as the designer's is; any Japanese one after that.
  for (bool must_be_proportional : {true, false}) {
    for (int i = 0; i < fonts->nfont; ++i) {
      FcPattern* font = fonts->fonts[i];
      FcChar8* family = nullptr;
      if (!covers_japanese(font) || (must_be_proportional && !proportional(font)) ||
          FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch)
        continue;
      // Asked for again by this name, fontconfig must give a Japanese face back, of
      // the same spacing.
      const std::string name = reinterpret_cast<const char*>(family);
      Pattern again = matched(name);
      if (again && covers_japanese(again.get()) &&
          (!must_be_proportional || proportional(again.get())))
        return name;
    }
  }
  return "";
}

}  // namespace

}  // namespace vcl
