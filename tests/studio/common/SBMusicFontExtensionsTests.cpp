#include "studio/common/SBMusicFontExtensions.h"

#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

TEST(AppFontTest, AppFacesResolveToTheInstalledFamilyAtTheirWeights) {
  const std::pair<platform::ui::Font, QFont::Weight> cases[] = {
      {sbAppBoldFontWithSize(17), QFont::Black},
      {sbAppMediumFontWithSize(17), QFont::Medium},
      {sbRegularCustomFontWithSize(17), QFont::Light},
  };
  for (const auto& [font, weight] : cases) {
    const QFontInfo info(font.qfont());
    EXPECT_EQ(info.family(), "Lato");
    EXPECT_EQ(info.weight(), weight);
    EXPECT_EQ(info.pixelSize(), 17);
  }
  EXPECT_EQ(fontTextSupportedArray().size(), 45);
  EXPECT_EQ(fontTextSupportedArray()[3], "Avenir-Black");
  EXPECT_EQ(fontTextSupportedArray().last(), "Zapfino");
}

// Every watermark face must draw in a real family of its own, never in whatever
// fontconfig falls back to: the family that resolves is the one asked for, and
// it is not the default one.
TEST(AppFontTest, EveryWatermarkFaceResolvesToItsMappedFamily) {
  const QString fallback = QFontInfo(QFont(QStringLiteral("No Such Family Anywhere"))).family();
  for (const QString& face : fontTextSupportedArray()) {
    const QFont font = platform::ui::Font(face, 24).qfont();
    const QFontInfo info(font);
    // A family that two foundries provide resolves with the foundry after it: "P052 [urw]".
    const std::string family = info.family().section(QStringLiteral(" ["), 0, 0).toStdString();
    EXPECT_EQ(family, font.family().toStdString()) << face.toStdString();
    EXPECT_NE(family, fallback.toStdString()) << face.toStdString();
    EXPECT_EQ(info.italic(), face.endsWith("Oblique")) << face.toStdString();
  }
}

}  // namespace
