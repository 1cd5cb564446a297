// The window's face on this desktop: Japanese names must not show as boxes.
#include <gtest/gtest.h>

#include <string>

#include "vcl/face.h"

namespace {

// ＭＳ Ｐゴシック, the designer's face, as fontconfig takes names: UTF-8.
const std::string kDesignersFace =
    "\xEF\xBC\xAD\xEF\xBC\xB3 \xEF\xBC\xB0\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
const std::string kJapaneseName = "/home/u/\xE5\x86\x99\xE7\x9C\x9F.tif";  // 写真.tif

TEST(WindowFace, AJapaneseNameIsDrawnWithGlyphsNotBoxes) {
  const std::string face = vcl::JapaneseFace(kDesignersFace);
  ASSERT_FALSE(face.empty()) << "no face covers Japanese: scripts/deps.sh installs one";
  EXPECT_TRUE(vcl::FaceCovers(face, kJapaneseName)) << face;
  EXPECT_TRUE(vcl::FaceCovers(face, "FILE RESTORE")) << face;
  EXPECT_EQ(vcl::JapaneseFace(""), vcl::JapaneseFace("No Such Face")) << "a sans-serif either way";
}

TEST(WindowFace, TheStandInIsProportionalAsTheDesignersFaceIs) {
  // IPAGothic is installed beside IPAPGothic: the monospaced one would draw "FILE=" too
  // wide for its place.
  const std::string face = vcl::JapaneseFace(kDesignersFace);
  EXPECT_TRUE(vcl::FaceIsProportional(face)) << face;
  EXPECT_FALSE(vcl::FaceIsProportional("IPAGothic")) << "the monospaced face is seen as such";
}

TEST(WindowFace, AFaceWithoutJapaneseIsSeenAsSuch) {
  // What the window drew before: the toolkit's Latin sans-serif, boxes for 写真.
  EXPECT_FALSE(vcl::FaceCovers("DejaVu Sans", kJapaneseName));
}

}  // namespace
