#include "platform/foundation/StandardPaths.h"
#include "platform/media/Asset.h"
#include "platform/media/MediaError.h"
#include "platform/media/URLAsset.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/CloseDelimitedHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

#include <QDir>

using namespace platform::foundation;
using namespace platform::media;

namespace {

class AssetTest : public testsupport::TemporaryHomeTest {
 protected:
  // The bytes of a video of 30 frames, its index ahead of its samples or after them.
  QByteArray videoBytes(bool indexFirst) const {
    testsupport::VideoSpec spec;
    spec.frameColours = testsupport::distinctColours(30);
    spec.indexFirst = indexFirst;
    const QString path = home.path() + QStringLiteral("/made.mov");
    testsupport::writeVideoFile(path, spec);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QString writeFile(const QString& name, const QByteArray& bytes) const { return home.writeFile(name, bytes); }
};

TEST_F(AssetTest, DescribesTheAudioTrackOfAFile) {
  const QString path = home.path() + QStringLiteral("/take.m4a");
  testsupport::writeSineFile(path, {AudioFileType::M4A, AudioCodec::AAC, 44100, 1, 128000}, 44100 * 2);

  Error error;
  const auto asset = Asset::open(path, &error);
  ASSERT_TRUE(asset) << error.description().toStdString();
  const auto audio = asset->tracksWithMediaType(MediaType::Audio);
  ASSERT_EQ(audio.size(), 1u);
  EXPECT_EQ(audio[0].trackId, 1);
  EXPECT_EQ(audio[0].codecName, QStringLiteral("aac"));
  EXPECT_EQ(audio[0].sampleRate, 44100);
  EXPECT_EQ(audio[0].channelCount, 1);
  EXPECT_EQ(audio[0].duration, MediaTime(2, 1));
  EXPECT_EQ(asset->duration(), MediaTime(2, 1));
  EXPECT_NEAR(audio[0].bitRate, 128000, 20000);
  EXPECT_TRUE(asset->tracksWithMediaType(MediaType::Video).empty());
}

TEST_F(AssetTest, MissingFileIsAnError) {
  Error error;
  EXPECT_FALSE(Asset::open(home.path() + QStringLiteral("/none.caf"), &error));
  EXPECT_EQ(error.code, static_cast<int>(MediaErrorCode::FileNotFound));
  EXPECT_TRUE(error.description().contains(QStringLiteral("none.caf")));
}

TEST_F(AssetTest, AFileCutShortIsToldFromAWholeOneEvenWhenItsHeadReadsWhole) {
  const QByteArray indexFirst = videoBytes(true);
  const QByteArray indexLast = videoBytes(false);
  const struct {
    const char* name;
    QByteArray bytes;
    bool opens;
    bool whole;
  } cases[] = {
      {"a whole file, index first", indexFirst, true, true},
      {"a whole file, index last", indexLast, true, true},
      {"half a file, index first", indexFirst.left(indexFirst.size() / 2), true, false},
      {"half a file, index last", indexLast.left(indexLast.size() / 2), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Error error;
    const auto asset = Asset::open(writeFile(QStringLiteral("video.mov"), c.bytes), &error);
    ASSERT_EQ(asset != nullptr, c.opens) << error.description().toStdString();
    if (asset) {
      EXPECT_EQ(asset->holdsAllItsSamples(), c.whole);
    }
  }
}

TEST_F(AssetTest, AFetchedVideoCutShortFailsAndLeavesNoFile) {
  const QByteArray whole = videoBytes(true);
  for (const QByteArray& body : {whole.left(whole.size() / 2), QByteArray("<html>not a video</html>")}) {
    testsupport::CloseDelimitedHttpServer careless(
        {testsupport::CloseDelimitedHttpServer::Behaviour::AnswerAtOnce, body});
    const auto asset = URLAsset::create(careless.url(QStringLiteral("/p1.mp4")));
    bool loaded = false;
    asset->loadTracksAsynchronously([&] { loaded = true; });
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return loaded; }));
    EXPECT_EQ(asset->status(), URLAsset::Status::Failed) << body.size();
    EXPECT_FALSE(asset->asset());
    EXPECT_TRUE(QDir(StandardPaths::temporary()).entryList({QStringLiteral("asset-*")}).isEmpty()) << body.size();
  }
}

}  // namespace
