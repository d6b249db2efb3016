/*
 * Checks the preset lists behind the sound panel and the way a clip's stored equaliser is traced
 * back to its set and row. The lists are read through static functions, while the matching tests
 * work on the first clip of a new project. Matching rests on the identifier alone, which is why
 * identifiers must be unique across sets.
 */
#include "studio/editor/panels/SBVocalyneSoundPresets.h"

#include "studio/project/SBClipAsset.h"
#include "tests/studio/project/ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

class SBVocalyneSoundPresetsTest : public projecttest::ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    project = createProject(4);
    clip = project->sortedClips().first();
    // A clip without an audio URL is reported as set 0 whatever it stores, so the matching tests
    // need one in place.
    clip->setAudioURL(QUrl::fromLocalFile(home.path() + "/take.caf"));
  }
  static QVariantMap preset(int set, int index) {
    // QList::value() returns an empty map for an index out of range instead of asserting.
    return SBVocalyneSoundPresets::plistArrayForEqualizerPresetMode(set).value(index);
  }

  std::shared_ptr<SBVocalyneAsset> project;
  std::shared_ptr<SBClipAsset> clip;
};

TEST_F(SBVocalyneSoundPresetsTest, EverySetButNoneListsNamedPresetsWithUniqueIdentifiers) {
  EXPECT_TRUE(SBVocalyneSoundPresets::plistArrayForEqualizerPresetMode(0).isEmpty());
  // Kept outside the loop so that a duplicate is found between two sets as well as within one.
  QSet<QString> identifiers;
  for (int set = 1; set < SBVocalyneSoundPresets::equalizerSetCount; ++set) {
    const QList<QVariantMap> presets = SBVocalyneSoundPresets::plistArrayForEqualizerPresetMode(set);
    ASSERT_FALSE(presets.isEmpty()) << set;
    for (const QVariantMap& map : presets) {
      EXPECT_FALSE(map.value("name").toString().isEmpty());
      EXPECT_FALSE(map.value("bands").toList().isEmpty());
      const QString identifier = map.value("identifier").toString();
      EXPECT_FALSE(identifiers.contains(identifier)) << identifier.toStdString();
      identifiers.insert(identifier);
    }
    EXPECT_FALSE(SBVocalyneSoundPresets::menuImageForEqualizerPresetMode(set).isNull()) << set;
  }
  // With six sets the valid indexes run from 0 to 5, so these are the nearest values on either
  // side.
  for (qint64 outside : {qint64(-1), qint64(6)}) {
    EXPECT_TRUE(SBVocalyneSoundPresets::menuStringForEqualizerPresetMode(outside).isEmpty());
    EXPECT_TRUE(SBVocalyneSoundPresets::menuImageForEqualizerPresetMode(outside).isNull());
    EXPECT_TRUE(SBVocalyneSoundPresets::plistArrayForEqualizerPresetMode(outside).isEmpty());
    EXPECT_EQ(SBVocalyneSoundPresets::menuColorForEqualizerMode(outside), QColor(Qt::white));
  }
  EXPECT_EQ(SBVocalyneSoundPresets::menuColorForEqualizerMode(2), QColor(149, 92, 215));
}

TEST_F(SBVocalyneSoundPresetsTest, CompressionPresetsStartWithAnOriginalThatHoldsOnlyItsName) {
  const QList<QVariantMap> presets = SBVocalyneSoundPresets::compressionPresetsWithOriginal();
  ASSERT_GT(presets.size(), 1);
  EXPECT_EQ(presets.first(), (QVariantMap{{"name", "Original"}}));
  for (int i = 1; i < presets.size(); ++i) {
    const QVariantMap& entry = presets[i];
    EXPECT_TRUE(entry.contains("identifier"));
    // A missing ratio converts to 0 and so fails here too.
    EXPECT_GE(entry.value("ratio").toDouble(), 1);
  }
}

TEST_F(SBVocalyneSoundPresetsTest, AClipIsRecognisedByTheIdentifierOfItsStoredEqualiser) {
  QVariantMap stored = preset(3, 1);
  // Values edited since the preset was chosen do not hide it.
  stored.insert("masterGain", 7.0);
  clip->setAudioEQ(stored);
  EXPECT_EQ(SBVocalyneSoundPresets::equalizerSetOfClip(*clip), 3);
  EXPECT_EQ(SBVocalyneSoundPresets::equalizerPresetIndexOfClip(
                *clip, SBVocalyneSoundPresets::plistArrayForEqualizerPresetMode(3)),
            1);

  // The bands and gain remain; only the identifier is gone, and that is enough for the clip to
  // count as set 0.
  stored.remove("identifier");
  clip->setAudioEQ(stored);
  EXPECT_EQ(SBVocalyneSoundPresets::equalizerSetOfClip(*clip), 0);

  // A valid preset is stored again first, so that the result of 0 can come only from the missing
  // audio.
  clip->setAudioEQ(preset(2, 0));
  clip->setAudioURL({});
  EXPECT_EQ(SBVocalyneSoundPresets::equalizerSetOfClip(*clip), 0);
}

}  // namespace
