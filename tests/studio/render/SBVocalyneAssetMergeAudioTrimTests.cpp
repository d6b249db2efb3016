#include "tests/studio/render/RenderTestSupport.h"
#include "tests/support/MediaProbe.h"

#include <QFileInfo>

using namespace rendertest;

namespace {

using SBVocalyneAssetMergeAudioTrimTest = RenderTest;

// A take's sound in a codec the studio does not write (an MP3 file) is not given the
// project's name as it is, even when the range holds all of it: it is written again in a
// codec of the studio's own, with its tone and its length, and the source stays.
TEST_F(SBVocalyneAssetMergeAudioTrimTest, ASoundInACodecTheStudioDoesNotWriteIsWrittenAgainWhole) {
  const QString mp3 = path(QStringLiteral("take.mp3"));
  testsupport::writeMp3File(mp3, 1.0, 440);
  QUrl trimmed;
  std::optional<platform::foundation::Error> error;
  bool ended = false;
  SBVocalyneAssetMerge::create(project)->trimAudio(QUrl::fromLocalFile(mp3), seconds(0, 5),
                                                   [&](const QUrl& audio, const auto& failure) {
                                                     trimmed = audio;
                                                     error = failure;
                                                     ended = true;
                                                   });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return ended; }));
  ASSERT_FALSE(error) << error->description().toStdString();
  ASSERT_NE(trimmed, QUrl::fromLocalFile(mp3));
  EXPECT_TRUE(QFileInfo::exists(mp3));

  const testsupport::ProbedFile probed = testsupport::probeMediaFile(trimmed.toLocalFile());
  const testsupport::ProbedStream* audio = probed.stream(QStringLiteral("audio"));
  ASSERT_TRUE(audio);
  const QString codec = audio->codecName;
  EXPECT_TRUE(codec == QLatin1String("aac") || codec == QLatin1String("alac") ||
              codec.startsWith(QLatin1String("pcm_")))
      << codec.toStdString();
  const testsupport::AudioFile heard = testsupport::readAudioFile(trimmed.toLocalFile());
  ASSERT_GT(heard.sampleRate, 0);
  EXPECT_NEAR(heard.signal.frames() / heard.sampleRate, 1.0, 0.06);
  EXPECT_NEAR(testsupport::measuredFrequency(heard.signal.channels[0], heard.sampleRate), 440, 2);
}

}  // namespace
