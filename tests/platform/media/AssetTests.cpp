/*
 * Checks what an opened movie or sound file tells about itself, and how a fetched video is kept.
 * Local files are written by the test helpers and opened with Asset::open; fetched ones come
 * through URLAsset from a server inside the test, and the run loop turns until the load has ended.
 * Files cut short, files written again under the same name and folders prepared by someone else
 * make up the harder cases.
 */
#include "platform/foundation/StandardPaths.h"
#include "platform/media/Asset.h"
#include "platform/media/MediaError.h"
#include "platform/media/URLAsset.h"
#include "platform/media/VideoFrameDecoder.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/CloseDelimitedHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/VideoFixtures.h"

#include <QCoreApplication>
#include <QDir>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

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
  // An asset fetched from a server that answers with `body`, once its load has ended;
  // null when it never ends.
  static std::shared_ptr<URLAsset> fetched(const QByteArray& body) {
    testsupport::CloseDelimitedHttpServer server(
        {testsupport::CloseDelimitedHttpServer::Behaviour::AnswerAtOnce, body});
    const auto asset = URLAsset::create(server.url(QStringLiteral("/p1.mp4")));
    bool loaded = false;
    asset->loadTracksAsynchronously([&] { loaded = true; });
    // The callback sets loaded while the run loop turns here. A load that failed also counts as
    // ended, so callers have to check status().
    return testsupport::runLoopUntil([&] { return loaded; }) ? asset : nullptr;
  }
};

TEST_F(AssetTest, DescribesTheAudioTrackOfAFile) {
  const QString path = home.path() + QStringLiteral("/take.m4a");
  // 88200 frames at 44100 Hz are 2 seconds. The duration must come out as exactly that, although
  // 88200 is not a whole number of 1024-frame AAC packets.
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
  // The encoder only aims at its bit rate, hence the wide tolerance.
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
  // A half file with its index first opens, because the index can be read, but that index points
  // at samples past the end of the file. With the index last, the cut removes it and opening
  // fails.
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

// A movie is probed once: opened again, unchanged, it is described and decoded as the first
// opening found it; written again under its name, in place or by a rename, it is read anew.
TEST_F(AssetTest, AMovieOpenedAgainReadsAsAtFirstUntilItIsWrittenAgain) {
  const QString path = home.path() + QStringLiteral("/composite.mov");
  // Joins the properties into one string, so that two openings can be compared at once. front()
  // needs the asset to have a video track.
  const auto describe = [&](const std::shared_ptr<Asset>& asset) {
    const AssetTrack& video = asset->tracksWithMediaType(MediaType::Video).front();
    return QStringLiteral("%1 %2 %3-%4 %5x%6 %7 %8 %9 %10 %11 %12")
        .arg(video.codecName)
        .arg(video.duration.seconds())
        .arg(video.timeRange.start.seconds())
        .arg(video.timeRange.end().seconds())
        .arg(video.naturalSize.width())
        .arg(video.naturalSize.height())
        .arg(video.nominalFrameRate)
        .arg(video.bitRate)
        .arg(video.colorAttachments.yCbCrMatrix)
        .arg(asset->duration().seconds())
        .arg(asset->bitRate())
        .arg(video.preferredTransform.isIdentity() ? QStringLiteral("upright") : QStringLiteral("turned"));
  };
  // The frame shown at a B-frame's time, as its pixels.
  const auto picture = [&] {
    Error error;
    // Opens the path again on each call, so the picture is that of whatever file now has the name.
    // A failure gives an empty array.
    const auto decoder = VideoFrameDecoder::open(path, 1, PixelFormat::BGRA32, &error);
    const auto frame = decoder ? decoder->frameAtTime(MediaTime(2, 30)) : nullptr;
    if (!frame) return QByteArray();
    // The lock is held while the pixels are read; the QByteArray copies them, so they outlast both
    // the lock and the frame.
    PixelBuffer::ScopedLock lock(*frame, PixelBuffer::LockMode::ReadOnly);
    return QByteArray(reinterpret_cast<const char*>(frame->constBaseAddress()),
                      qsizetype(frame->bytesPerRow() * frame->height()));
  };
  // The two movies differ in size and frame count, and the second names its colour matrix, so an
  // answer remembered from the first fails the checks on the second.
  const testsupport::VideoSpec first{.size = {96, 64},
                                     .frameColours = testsupport::distinctColours(12),
                                     .displayMatrix = QTransform(0, 1, -1, 0, 0, 0)};
  const testsupport::VideoSpec second{
      .size = {128, 96}, .frameColours = testsupport::distinctColours(20), .colourMatrix = AVCOL_SPC_SMPTE170M};
  const QString written = home.path() + QStringLiteral("/written.mov");
  const struct {
    const char* name;
    std::function<void()> writeAgain;
  } cases[] = {
      {"in place", [&] { testsupport::writeVideoFile(path, second); }},
      {"by a rename over it",
       [&] {
         testsupport::writeVideoFile(written, second);
         // The rename puts a different file under the same name, so the path alone cannot tell the
         // two apart. A failed assertion here ends the lambda, not the test.
         ASSERT_EQ(::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()), 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the first movie again, as the case before left the second one under
    // this name.
    testsupport::writeVideoFile(path, first);
    const auto opened = Asset::open(path, nullptr);
    ASSERT_TRUE(opened);
    const QString described = describe(opened);
    const QByteArray shown = picture();
    ASSERT_FALSE(shown.isEmpty());
    const auto again = Asset::open(path, nullptr);
    ASSERT_TRUE(again);
    EXPECT_EQ(describe(again).toStdString(), described.toStdString());
    // Compared inside EXPECT_TRUE, which keeps the raw pixels out of a failure message.
    EXPECT_TRUE(picture() == shown);

    c.writeAgain();
    const auto rewritten = Asset::open(path, nullptr);
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten->tracksWithMediaType(MediaType::Video).front().naturalSize, QSizeF(128, 96));
    EXPECT_EQ(rewritten->duration(), MediaTime(20, 30));
    EXPECT_EQ(rewritten->tracksWithMediaType(MediaType::Video).front().colorAttachments.yCbCrMatrix,
              QStringLiteral("smpte170m"));
    // The row length is taken from a real buffer of that size, since rows may be padded beyond 128
    // × 4 = 512 bytes.
    EXPECT_EQ(picture().size(),
              qsizetype(PixelBuffer::create(QSize(128, 96), PixelFormat::BGRA32)->bytesPerRow() * 96));
  }
}

TEST_F(AssetTest, AFetchedVideoCutShortFailsAndLeavesNoFile) {
  const QByteArray whole = videoBytes(true);
  // The half video has its index first, so it still opens as a file and must be turned down for
  // its missing samples; the second body is no video at all.
  for (const QByteArray& body : {whole.left(whole.size() / 2), QByteArray("<html>not a video</html>")}) {
    const auto asset = fetched(body);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->status(), URLAsset::Status::Failed) << body.size();
    EXPECT_FALSE(asset->asset());
    EXPECT_TRUE(QDir(StandardPaths::temporary()).entryList({QStringLiteral("asset-*")}).isEmpty()) << body.size();
  }
}

// Another user may create the temporary folder's name first, or plant a link there:
// a played video never goes into a folder anyone else could have prepared, and its
// copy is the user's alone.
TEST_F(AssetTest, AFetchedVideoIsKeptOnlyInAFolderOfTheUsersOwn) {
  // prepare receives the folder name that would be used first and a spare path for a link's
  // target, and returns false if it could not set the case up.
  const struct {
    const char* name;
    std::function<bool(const QString& folder, const QString& elsewhere)> prepare;
  } cases[] = {
      {"a folder everyone may write into",
       [](const QString& folder, const QString&) {
         // chmod sets the mode outright, whereas a mode given at creation is narrowed by the
         // umask.
         return QDir().mkdir(folder) && ::chmod(QFile::encodeName(folder).constData(), 0777) == 0;
       }},
      {"a link to another folder",
       [](const QString& folder, const QString& elsewhere) {
         return QDir().mkdir(elsewhere) && QFile::link(elsewhere, folder);
       }},
      {"another user's folder",
       [](const QString& folder, const QString&) {
         // Handing a folder to another user needs root privileges; without them prepare returns
         // false and the case is reported as a failure, not skipped.
         return QDir().mkdir(folder) && ::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0;
       }},
  };
  const QByteArray video = videoBytes(true);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TemporaryHome caseHome;
    const QString expected =
        QDir::tempPath() + '/' + QCoreApplication::applicationName() + '-' + QString::number(getuid());
    if (!c.prepare(expected, caseHome.path() + QStringLiteral("/elsewhere"))) {
      ADD_FAILURE() << "cannot prepare the folder";
      continue;
    }
    const auto asset = fetched(video);
    ASSERT_TRUE(asset);
    // The load must still succeed, with the video kept in a folder other than the prepared one.
    ASSERT_EQ(asset->status(), URLAsset::Status::Loaded) << asset->error().description().toStdString();

    // canonicalFilePath follows a link to its target, so a file written through the link would be
    // found as well.
    EXPECT_TRUE(QDir(QFileInfo(expected).canonicalFilePath())
                    .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)
                    .isEmpty());
    const QString folder = StandardPaths::temporary();
    ASSERT_NE(folder.toStdString(), expected.toStdString());
    const QFileInfo folderInfo(folder);
    EXPECT_FALSE(folderInfo.isSymLink());
    EXPECT_EQ(folderInfo.ownerId(), getuid());
    // Qt may report the current user's rights besides the owner's. Masking out the user bits
    // leaves the owner's, so the comparison demands exactly mode 0700; any group or other bit
    // fails it.
    EXPECT_EQ(folderInfo.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // With the user bits masked out in the same way, the copy must have exactly mode 0600.
    EXPECT_EQ(files[0].permissions() & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
  }
}

}  // namespace
