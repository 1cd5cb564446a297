// The window's face on this desktop: Japanese names must not show as boxes.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "vcl/face.h"

namespace {

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// The face fontconfig gives a toolkit that asks for family by name.
Pattern matched(const std::string& family) {
  FcInit();
  Pattern asked(FcPatternCreate(), FcPatternDestroy);
  FcPatternAddString(asked.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, asked.get(), FcMatchPattern);
  FcDefaultSubstitute(asked.get());
  FcResult result;
  return Pattern(FcFontMatch(nullptr, asked.get(), &result), FcPatternDestroy);
}

// Whether that face has a glyph for every character of the UTF-8 text.
bool FaceCovers(const std::string& family, const std::string& text) {
  Pattern font = matched(family);
  FcCharSet* characters = nullptr;
  if (!font || FcPatternGetCharSet(font.get(), FC_CHARSET, 0, &characters) != FcResultMatch)
    return false;
  const auto* bytes = reinterpret_cast<const FcChar8*>(text.data());
  for (int left = static_cast<int>(text.size()); left > 0;) {
    FcChar32 character;
    const int used = FcUtf8ToUcs4(bytes, &character, left);
    if (used <= 0 || !FcCharSetHasChar(characters, character)) return false;
    bytes += used;
    left -= used;
  }
  return true;
}

// Whether that face is proportional, by its own letters: "i" narrower than "M".
bool FaceIsProportional(const std::string& family) {
  Pattern font = matched(family);
  FcChar8* file = nullptr;
  int index = 0;
  if (!font || FcPatternGetString(font.get(), FC_FILE, 0, &file) != FcResultMatch) return false;
  FcPatternGetInteger(font.get(), FC_INDEX, 0, &index);
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return false;
  FT_Pos advance[2] = {0, 0};
  if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) == 0) {
    for (int k = 0; k < 2; ++k)
      if (FT_Load_Char(face, "iM"[k], FT_LOAD_NO_SCALE) == 0) advance[k] = face->glyph->advance.x;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return advance[0] > 0 && advance[0] < advance[1];
}

// ＭＳ Ｐゴシック, the designer's face, as fontconfig takes names: UTF-8.
const std::string kDesignersFace =
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
const std::string kJapaneseName = "/home/u/\xE5\x86\x99\xE7\x9C\x9F.tif";  // 写真.tif

TEST(WindowFace, AJapaneseNameIsDrawnWithGlyphsNotBoxes) {
  const std::string face = vcl::JapaneseFace(kDesignersFace);
  ASSERT_FALSE(face.empty()) << "no face covers Japanese: scripts/deps.sh installs one";
  EXPECT_TRUE(FaceCovers(face, kJapaneseName)) << face;
  EXPECT_TRUE(FaceCovers(face, "FILE RESTORE")) << face;
  EXPECT_EQ(vcl::JapaneseFace(""), vcl::JapaneseFace("No Such Face")) << "a sans-serif either way";
}

TEST(WindowFace, TheStandInIsProportionalAsTheDesignersFaceIs) {
  // IPAGothic is installed beside IPAPGothic: the monospaced one would draw "FILE=" too
  // wide for its place.
  const std::string face = vcl::JapaneseFace(kDesignersFace);
  EXPECT_TRUE(FaceIsProportional(face)) << face;
  EXPECT_FALSE(FaceIsProportional("IPAGothic")) << "the monospaced face is seen as such";
}

TEST(WindowFace, AFaceWithoutJapaneseIsSeenAsSuch) {
  // What the window drew before: the toolkit's Latin sans-serif, boxes for 写真.
  EXPECT_FALSE(FaceCovers("DejaVu Sans", kJapaneseName));
}

}  // namespace
