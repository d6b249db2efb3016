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

}  // namespace
