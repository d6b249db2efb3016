/*
 * Writes a recorded project out as metadata plus one run of audio bytes, then rebuilds a project
 * from them and from a video fetched over a local HTTP server. The fixture creates the project,
 * drives both directions and waits on the run loop, while a recorder collects the progress reports
 * and results that arrive through callbacks. The round-trip tests discard the first project before
 * reading, because the working project is shared state; the bad-input test keeps it and checks
 * that it survives. The last tests skip projects and network and pass JSON straight to the
 * metadata parser to pin down what it refuses, clamps or replaces.
 */
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/store/ObjectContext.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBCollaborationError.h"
#include "studio/project/SBCollaborationMetadata.h"
#include "studio/project/SBCollaborationReader.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBProjectLeftovers.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/FileSyncLog.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/VideoFixtures.h"

#include <QDir>

using projecttest::ProjectTest;
using testsupport::LocalHttpServer;
using Key = SBCollaborationMetadata::Key;

namespace {

// The pattern repeats every 97 bytes from the seed, so runs with different seeds differ from their
// first byte. A clip cut from the joined audio at a wrong offset therefore fails the comparison
// instead of matching by chance.
QByteArray bytes(qsizetype size, char seed) {
  QByteArray data(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i) data[i] = char(seed + i % 97);
  return data;
}

// A file that can't be opened gives the same empty array as an empty file, so a comparison with
// non-empty bytes also proves that the file exists.
QByteArray readAll(const QUrl& location) {
  QFile file(location.toLocalFile());
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every report of a progress-style completion, in order. The recorder shares the
// reports, so a report that comes after the test gave up writes to them, not to a
// test that has returned.
template <typename Result>
class Reports {
 public:
  // The lambda holds its own reference to the state. It appends one entry to both lists per
  // report, so a result and its progress value share an index.
  auto recorder() const {
    return [state = state_](const Result& result, double p) {
      state->progress << p;
      state->results << result;
    };
  }
  const QList<double>& progress() const { return state_->progress; }
  const QList<Result>& results() const { return state_->results; }
  // Returns false when the patient wait runs out before a report of exactly 1.0. The extra 0.2
  // seconds of run loop pass in either case, so a second end report gets the chance to be recorded
  // and then to fail expectMonotoneWithOneEnd().
  bool finish() const {
    const bool ended = testsupport::runLoopUntil([state = state_] { return state->progress.contains(1.0); },
                                                 testsupport::patientWaitSeconds);
    // Room for a report that would wrongly follow the last one.
    testsupport::runLoopFor(0.2);
    return ended;
  }
  // Never backwards, and exactly one 1, the last report.
  void expectMonotoneWithOneEnd() const {
    // Needs at least one report, since last() must not be called on an empty list. Progress of 0,
    // 0.5, 1, 1 passes the loop, as equal neighbours are allowed, but fails the count of ones.
    const QList<double>& reported = progress();
    for (qsizetype i = 1; i < reported.size(); ++i) EXPECT_GE(reported[i], reported[i - 1]) << "report " << i;
    EXPECT_EQ(reported.count(1.0), 1);
    EXPECT_EQ(reported.last(), 1.0);
  }

 private:
  // The two lists grow together and are kept in order of arrival, so results.last() belongs to the
  // report that progress.last() describes.
  struct State {
    QList<double> progress;
    QList<Result> results;
  };
  // Copies of a Reports object share this state, so read() can return one by value and reports
  // made through the earlier recorder still show up in it.
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

using ProjectReports = Reports<std::shared_ptr<SBVocalyneAsset>>;
using MetadataReports = Reports<std::optional<QVariantMap>>;

// Every test of this fixture starts from the project set-up of ProjectTest and has its own server.
// The helpers use EXPECT, which doesn't stop a test, so callers must still check for null or empty
// results before using them.
class CollaborationTest : public ProjectTest {
 protected:
  LocalHttpServer server;

  // A 4-cell project of `size` whose first three clips hold 1000, 0 and 500 bytes of audio.
  std::shared_ptr<SBVocalyneAsset> recordedProject(int ratioType, double memory) {
    // Memory and ratio must be set before the project is created, because its dimension depends on
    // both: ratio type 1 gives 1280 x 720 with 1024 here and 1920 x 1080 with 4096.
    QXDevice::deviceSingleton().setPhysicalMem(memory);
    SBVocalyneSettings::sharedSettings().setRatioType(ratioType);
    auto project = createProject(4);
    const QList<qsizetype> sizes{1000, 0, 500};
    // The seed and duration follow the index: clip 0 gets bytes from 'a' and 2.5 seconds, clip 2
    // gets bytes from 'c' and 4.5 seconds. Clip 1 is skipped and clip 3 is never reached, so both
    // stay without audio.
    for (qsizetype i = 0; i < sizes.size(); ++i) {
      const auto clip = project->clipAssetAtIndex(int(i));
      if (sizes[i] == 0) continue;
      const QUrl audio = clip->generateNewAudioURL();
      projecttest::writeFile(audio, bytes(sizes[i], char('a' + i)));
      clip->setAudioURL(audio);
      clip->setDuration(2.5 + double(i));
    }
    // Distinct non-default sound values on the first clip show later that settings travel with the
    // metadata and not just the audio.
    project->clipAssetAtIndex(0)->setEcho(0.5);
    project->clipAssetAtIndex(0)->setStoredPitch2400(0.25);
    settle();
    return project;
  }

  // Runs the export to its end and hands back the last result. An empty optional can mean that the
  // export reported failure or that it never reported at all; the expectations inside tell the two
  // apart.
  std::optional<QVariantMap> writeMetadata(const std::shared_ptr<SBVocalyneAsset>& project, const QString& data) {
    MetadataReports reports;
    project->generateVocalyneMedataAndAudioClipsToURL(QUrl::fromLocalFile(data), reports.recorder());
    // Checked before the run loop turns, so the first report has to come from within the call
    // itself. The default of -1 makes an empty list fail here instead of reading out of range.
    EXPECT_EQ(reports.progress().value(0, -1), 0.0) << "the first report comes at once";
    EXPECT_TRUE(reports.finish());
    reports.expectMonotoneWithOneEnd();
    return reports.results().isEmpty() ? std::nullopt : reports.results().last();
  }

  // Takes the metadata by value, so putting in the server's video address leaves the caller's map
  // as written. The audio address isn't part of the metadata and is passed separately. Callers
  // read results().last(), which needs at least one report.
  ProjectReports read(QVariantMap metadata, const QString& videoPath, const QString& audioPath,
                      const std::optional<QVariantMap>& collaboration = std::nullopt) {
    metadata.insert(Key::videoURL, server.url(videoPath));
    ProjectReports reports;
    SBVocalyneAsset::vocalyneAssetFromMetadata(metadata, collaboration, server.url(audioPath), reports.recorder());
    EXPECT_TRUE(reports.finish());
    return reports;
  }

  // A movie of sound only, as a post without picture is.
  QByteArray videoWithoutPicture() const {
    // The file has an audio track only, so the reader finds no picture size in it and has to fall
    // back on the reference frame.
    const QString path = home.path() + "/sound-only.m4a";
    testsupport::writeSineFile(
        path, {platform::media::AudioFileType::M4A, platform::media::AudioCodec::AAC, 44100, 1, 128000}, 4410);
    return readAll(QUrl::fromLocalFile(path));
  }

  // Each call writes to the same path, so a later size replaces the earlier file. The bytes are
  // returned, and what the server was already given stays as it was.
  QByteArray videoOfSize(QSize size) {
    testsupport::VideoSpec spec;
    spec.size = size;
    const QString path = home.path() + "/posted.mov";
    testsupport::writeVideoFile(path, spec);
    return readAll(QUrl::fromLocalFile(path));
  }

  // Looks for the reader's two download names in the documents folder. An empty list means that
  // the reader removed or moved both, whether the rebuild succeeded or failed.
  QStringList downloadsLeft() const {
    return QDir(platform::foundation::StandardPaths::documents())
        .entryList({SBCollaborationReader::videoDownloadName, SBCollaborationReader::audioDownloadName});
  }
};

}  // namespace

// Runs the full trip once per ratio type at a size that needs no scaling, so frames, durations and
// audio can be compared exactly.
TEST_F(CollaborationTest, AProjectWrittenOnOneSideIsRebuiltWholeOnTheOther) {
  const struct {
    int ratioType;
    QSize size;
  } cases[] = {{1, {1280, 720}}, {2, {768, 960}}, {0, {960, 960}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size.width());
    auto project = recordedProject(c.ratioType, 1024);
    ASSERT_EQ(project->dimension(), QSizeF(c.size));
    // Cells come back rounded outwards to whole pixels.
    QList<QRectF> frames;
    // toAlignedRect() gives the smallest whole-pixel rectangle around the cell: an extent from
    // 10.4 to 20.2 becomes 10 to 21. The frames are taken now, before the project is discarded.
    for (const auto& clip : project->sortedClips()) frames << QRectF(clip->frame().toAlignedRect());
    const QString data = home.path() + "/data.dat";
    const std::optional<QVariantMap> metadata = writeMetadata(project, data);
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->value(Key::dimension).toString(), platform::foundation::GeometryText::fromSize(c.size));
    QList<qint64> sizes;
    for (const QVariant& clip : metadata->value(Key::clips).toList()) {
      sizes << clip.toMap().value(Key::fileSize).toLongLong();
    }
    // Clips without audio are listed with size 0 instead of being left out. The sizes serve as
    // offsets into the joined data: clip 2 starts at 1000 + 0 = 1000 and ends at 1500, the length
    // of the file.
    EXPECT_EQ(sizes, QList<qint64>({1000, 0, 500, 0}));
    const QByteArray audioData = readAll(QUrl::fromLocalFile(data));
    EXPECT_EQ(audioData, bytes(1000, 'a') + bytes(500, 'c'));

    server.serve("/video.mov", videoOfSize(c.size));
    server.serve("/sound", audioData);
    // The old project must go first, or the checks on the working project could be met by the one
    // that was written. The shared pointer still holds the old object for the comparisons below.
    SBVocalyneAsset::discardExistingProject();
    const QVariantMap collaboration{{"originalPostId", "P1"}, {"collaborative", true}};
    const ProjectReports reports = read(*metadata, "/video.mov", "/sound", collaboration);
    reports.expectMonotoneWithOneEnd();
    const auto rebuilt = reports.results().last();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt, SBVocalyneAsset::workingVocalyneAsset());
    EXPECT_EQ(rebuilt->frameID(), project->frameID());
    EXPECT_EQ(rebuilt->dimension(), QSizeF(c.size));
    QList<QRectF> rebuiltFrames;
    for (const auto& clip : rebuilt->sortedClips()) rebuiltFrames << clip->frame();
    EXPECT_EQ(rebuiltFrames, frames);
    EXPECT_EQ(rebuilt->duration(), project->duration());
    // A successful rebuild also moves the shared recording interval to the project's duration. The
    // bad-input test relies on the opposite: a failed one leaves it alone.
    EXPECT_EQ(SBVocalyneSettings::sharedSettings().recordingInterval(), rebuilt->duration());
    EXPECT_EQ(rebuilt->collaborationMeta().value("originalPostId"), "P1");

    const auto first = rebuilt->clipAssetAtIndex(0);
    EXPECT_EQ(readAll(first->audioURL()), bytes(1000, 'a'));
    EXPECT_EQ(first->duration(), 2.5);
    EXPECT_EQ(first->echo(), 0.5);
    EXPECT_EQ(first->storedPitch2400(), 0.25);
    EXPECT_TRUE(rebuilt->clipAssetAtIndex(1)->audioURL().isEmpty());
    EXPECT_EQ(readAll(rebuilt->clipAssetAtIndex(2)->audioURL()), bytes(500, 'c'));
    EXPECT_TRUE(rebuilt->clipAssetAtIndex(3)->audioURL().isEmpty());
    EXPECT_FALSE(rebuilt->posterImage().isNull());
    EXPECT_EQ(downloadsLeft(), QStringList());
    EXPECT_FALSE(QDir(rebuilt->projectURL().toLocalFile()).exists(SBProjectLeftovers::rebuildMarkerName))
        << "a whole rebuild is no leftover";
    // The next ratio has to start without a working project, as the settings and the project store
    // are shared between rounds.
    SBVocalyneAsset::discardExistingProject();
  }
}

// With more memory the project is 1920 x 1080, but its metadata is written at 1280 x 720, a factor
// of 2/3: a cell 900 wide travels as 600. Reading has to undo that scale.
TEST_F(CollaborationTest, ALargeProjectTravelsInTheReferenceFrameAndComesBackToItsOwnSize) {
  auto project = recordedProject(1, 4096);
  ASSERT_EQ(project->dimension(), QSizeF(1920, 1080));
  const QRectF cell = project->clipAssetAtIndex(1)->frame();
  const auto metadata = writeMetadata(project, home.path() + "/data.dat");
  ASSERT_TRUE(metadata);
  const QVariantMap written = metadata->value(Key::clips).toList().value(1).toMap();
  // The optional is dereferenced unchecked, so the written frame must be text that toRect() can
  // parse.
  const QRectF travelled = *platform::foundation::GeometryText::toRect(written.value(Key::frame).toString());
  EXPECT_NEAR(travelled.width(), cell.width() * 1280 / 1920, 1e-9);
  EXPECT_EQ(metadata->value(Key::dimension).toString(), "{1280, 720}");

  // The video has the project's own size while the metadata says 1280 x 720. The rebuilt project
  // is expected to follow the video.
  server.serve("/video.mov", videoOfSize({1920, 1080}));
  server.serve("/sound", readAll(QUrl::fromLocalFile(home.path() + "/data.dat")));
  SBVocalyneAsset::discardExistingProject();
  const auto rebuilt = read(*metadata, "/video.mov", "/sound").results().last();
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->dimension(), QSizeF(1920, 1080));
  const QRectF back = rebuilt->clipAssetAtIndex(1)->frame();
  // Rounding outwards moves each edge by less than one pixel, so width and height may each grow by
  // up to 2 but the original cell must still lie inside.
  EXPECT_TRUE(back.contains(cell) && back.width() - cell.width() <= 2 && back.height() - cell.height() <= 2)
      << platform::foundation::GeometryText::fromRect(back).toStdString();
}

// A power cut just after a save that names the rebuilt project's composite must find it
// whole: the download's contents and its new name were put on disk before that save.
TEST_F(CollaborationTest, TheRebuiltCompositeIsOnDiskBeforeTheSaveThatNamesIt) {
  auto project = recordedProject(0, 1024);
  const QString data = home.path() + "/data.dat";
  const auto metadata = writeMetadata(project, data);
  ASSERT_TRUE(metadata);
  server.serve("/video.mov", videoOfSize({960, 960}));
  server.serve("/sound", readAll(QUrl::fromLocalFile(data)));
  SBVocalyneAsset::discardExistingProject();

  // Created after the export and before the read, so the log covers the whole rebuild. It and the
  // list below are declared before the observer, whose callback refers to both, and so outlive it.
  const testsupport::FileSyncLog syncs;
  QList<bool> compositeOnDiskAtSave;  // at each save that names a composite
  const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      platform::store::ObjectContext::didSaveNotification, nullptr, nullptr, [&](const auto&) {
        // Looks at every stored project on each save. Saves made before the composite has an
        // address are skipped, since they name no file that would have to be on disk.
        for (const auto& saved : SBAsset::managedObjectContext().fetchAll(SBAsset::vocalyneEntityName)) {
          const auto rebuilding = std::dynamic_pointer_cast<SBVocalyneAsset>(saved);
          if (rebuilding && !rebuilding->videoURL().isEmpty())
            compositeOnDiskAtSave << syncs.isOnDisk(rebuilding->videoURL().toLocalFile());
        }
      });
  const auto rebuilt = read(*metadata, "/video.mov", "/sound").results().last();
  ASSERT_NE(rebuilt, nullptr);
  // Without this check an empty list would pass the next one, as it contains no false either.
  ASSERT_FALSE(compositeOnDiskAtSave.isEmpty()) << "a save names the composite";
  EXPECT_FALSE(compositeOnDiskAtSave.contains(false));
}

// The parent folder is never created, so the data file can't be opened. The failure must still
// arrive as an ordinary end: progress reaches 1 once, with an empty result.
TEST_F(CollaborationTest, AnAudioDataFileThatCannotBeWrittenEndsWithoutMetadata) {
  auto project = recordedProject(0, 1024);
  MetadataReports reports;
  project->generateVocalyneMedataAndAudioClipsToURL(QUrl::fromLocalFile(home.path() + "/no folder/data.dat"),
                                                    reports.recorder());
  ASSERT_TRUE(reports.finish());
  reports.expectMonotoneWithOneEnd();
  EXPECT_FALSE(reports.results().last());
}

// The 5 audio bytes are dealt out in list order, not in cell order: the first clip takes "abc" for
// cell 2, the second takes "de". The second has no spot, so its list position, 1, picks its cell.
// Cells 0 and 3 have no clip in the metadata and are added.
TEST_F(CollaborationTest, MissingCellsAreAddedAndAClipWithoutSpotFillsTheCellOfItsPosition) {
  const QVariantMap grid = projecttest::classicGridWithCells(4);
  const QVariantMap metadata{
      {Key::frameID, grid.value("identifier")},
      {Key::duration, 20.0},
      {Key::clips, QVariantList{QVariantMap{{Key::spotID, "2"}, {Key::fileSize, 3}},
                                QVariantMap{{Key::volume, 0.5}, {Key::fileSize, 2}}}},
  };
  server.serve("/video", videoWithoutPicture());
  server.serve("/sound", "abcde");
  const auto project = read(metadata, "/video", "/sound").results().last();
  ASSERT_NE(project, nullptr);
  ASSERT_EQ(project->clips().size(), 4);
  EXPECT_EQ(project->dimension(), QSizeF(960, 960)) << "a video without picture keeps the reference frame";
  EXPECT_EQ(readAll(project->clipAssetAtIndex(2)->audioURL()), "abc");
  EXPECT_EQ(readAll(project->clipAssetAtIndex(1)->audioURL()), "de");
  EXPECT_EQ(project->clipAssetAtIndex(1)->volume(), 0.5);
  EXPECT_TRUE(project->clipAssetAtIndex(0)->audioURL().isEmpty());
  EXPECT_TRUE(project->clipAssetAtIndex(3)->audioURL().isEmpty());
  // An added cell gets the frame that the layout itself produces for the reference size, including
  // the grid border.
  EXPECT_EQ(project->clipAssetAtIndex(3)->frame(),
            SBFrameFactory(QSizeF(960, 960)).generateFrames(grid, SBVocalyneAsset::gridBorder).value(3));
}

// The metadata lists no clips at all, so every cell comes from the layout. Empty audio fits,
// because the sizes then add up to 0.
TEST_F(CollaborationTest, EveryMissingCellOfAShapedLayoutLiesInsideTheProject) {
  server.serve("/video", videoWithoutPicture());
  server.serve("/sound", "");
  int layouts = 0;
  for (const int ratio : {0, 1, 2}) {
    for (const QVariant& grid : SBFrameFactory::customFrameGridsForRatioType(ratio)) {
      const QString identifier = grid.toMap().value("identifier").toString();
      SCOPED_TRACE(identifier.toStdString());
      const QVariantMap metadata{{Key::frameID, identifier}, {Key::ratio, ratio}, {Key::duration, 5.0}};
      const auto project = read(metadata, "/video", "/sound").results().last();
      ASSERT_NE(project, nullptr);
      const QRectF bounds(QPointF(0, 0), project->dimension());
      // A cell whose outline lies wholly outside the picture keeps no area rather than a place outside.
      for (const auto& clip : project->clips()) {
        const QRectF frame = clip->frame();
        EXPECT_TRUE(frame.isEmpty() || bounds.contains(frame)) << clip->spotID().toStdString();
      }
      ++layouts;
    }
  }
  // Guards against a pass without checks, which would happen if no ratio type offered a layout.
  EXPECT_GT(layouts, 0);
}

// Each case must end with a null project and leave no trace: the same working project, one stored
// entity, one project folder, no downloads, unchanged audio and settings.
TEST_F(CollaborationTest, BadInputFailsCleanlyAndLeavesTheWorkingProjectAlone) {
  const auto working = recordedProject(0, 1024);
  const QString data = home.path() + "/data.dat";
  const auto written = writeMetadata(working, data);
  ASSERT_TRUE(written);
  const QByteArray audioData = readAll(QUrl::fromLocalFile(data));
  server.serve("/video", videoWithoutPicture());
  server.serve("/sound", audioData);
  // Here the response ends before its announced length, so the loss can be noticed from the
  // transfer. The half video further down announces no length, so its loss has to be noticed from
  // the content.
  server.serve("/cut", {200, audioData, LocalHttpServer::Length::Truncated});
  server.serve("/page", "<html>not a video</html>");
  // The first half of a posted video, whose index comes first: it reads as a video.
  testsupport::VideoSpec posted;
  posted.frameColours = testsupport::distinctColours(30);
  posted.indexFirst = true;
  testsupport::writeVideoFile(home.path() + "/posted.mov", posted);
  const QByteArray video = readAll(QUrl::fromLocalFile(home.path() + "/posted.mov"));
  server.serve("/half-video", {200, video.left(video.size() / 2), LocalHttpServer::Length::Unannounced});

  // Works on copies, so the changed clip must be put back into the list and the list into the map.
  // Setting clip 0 to 999 makes the sum 999 + 0 + 500 + 0 = 1499 against 1500 bytes served.
  const auto withClipSize = [&](int clip, const QVariant& size) {
    QVariantMap metadata = *written;
    QVariantList clips = metadata.value(Key::clips).toList();
    QVariantMap changed = clips[clip].toMap();
    changed.insert(Key::fileSize, size);
    clips[clip] = changed;
    metadata.insert(Key::clips, clips);
    return metadata;
  };
  QVariantMap pathLike = *written;
  // The layout identifier comes from the sender, so one shaped like a path must be refused as
  // unknown and not followed to a file.
  pathLike.insert(Key::frameID, "../../Model/Model");
  const struct {
    const char* name;
    QVariantMap metadata;
    const char* video;
    const char* audio;
  } cases[] = {
      {"sizes that do not add up", withClipSize(0, 999), "/video", "/sound"},
      {"a negative size", withClipSize(1, -1), "/video", "/sound"},
      {"a truncated download", *written, "/video", "/cut"},
      {"a page for the video", *written, "/page", "/sound"},
      {"a video cut short without a length", *written, "/half-video", "/sound"},
      {"a missing video", *written, "/gone", "/sound"},
      {"a missing audio file", *written, "/video", "/gone"},
      {"a path-like layout", pathLike, "/video", "/sound"},
  };
  // Set after the export and before the cases, as a marker: a rebuild that got far enough to apply
  // its duration would replace the 45.
  SBVocalyneSettings::sharedSettings().setRecordingInterval(45);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProjectReports reports = read(c.metadata, c.video, c.audio);
    reports.expectMonotoneWithOneEnd();
    EXPECT_EQ(reports.results().last(), nullptr);
    EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset(), working);
    EXPECT_EQ(SBAsset::managedObjectContext().fetchAll(SBAsset::vocalyneEntityName).size(), 1);
    // The folder list must hold the working project's identifier alone, so a folder begun for a
    // failed rebuild has to be gone by the time the end is reported.
    EXPECT_EQ(QDir(SBAsset::URLForProjectDirectory().toLocalFile()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({working->identifier()}));
    EXPECT_EQ(downloadsLeft(), QStringList());
    EXPECT_EQ(readAll(working->clipAssetAtIndex(0)->audioURL()), bytes(1000, 'a'));
    EXPECT_EQ(SBVocalyneSettings::sharedSettings().recordingInterval(), 45);
  }

  // Calls the reader directly, because read() would overwrite the plain http address with the
  // server's own.
  QVariantMap insecure = *written;
  insecure.insert(Key::videoURL, QUrl("http://media.example.com/video"));
  ProjectReports reports;
  // A path of its own is needed for the count: "/sound" was already requested by the cases above,
  // so a count of 0 there would prove nothing.
  server.serve("/sound-after-refusal", audioData);
  SBVocalyneAsset::vocalyneAssetFromMetadata(insecure, std::nullopt, server.url("/sound-after-refusal"),
                                             reports.recorder());
  ASSERT_TRUE(reports.finish());
  EXPECT_EQ(reports.results().last(), nullptr);
  EXPECT_EQ(server.requestCount("/sound-after-refusal"), 0) << "nothing is fetched once the video address is refused";
}

// Values that can be repaired are clamped or dropped, and the metadata is still accepted. The size
// total covers all clips, including those whose spot was replaced: 4 + 6 + 1 = 11.
TEST(SBCollaborationMetadataTest, ValuesOfAnotherUserAreCheckedAndKeptWithinAProject) {
  const QString grid = projecttest::classicGridWithCells(4).value("identifier").toString();
  const QByteArray json = QStringLiteral(R"({"frameID": "%1", "videoURL": "https://media.example.com/v.mp4",
      "duration_": 1e12, "dimension_": "{99999, -5}", "backgroundColor": "stylePack/../../secret",
      "clips": [{"spotID": "9", "frame": "{{-50, 10}, {5000, 20}}", "duration": -3, "fileSize": 4},
                {"spotID": "0", "fileSize": 6}, {"spotID": "0", "fileSize": 1}]})")
                              .arg(grid)
                              .toUtf8();
  const auto metadata = SBCollaborationMetadata::fromJSON(json);
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->duration, SBCollaborationMetadata::maximumDuration);
  // Width 99999 comes down to 1920 and height -5 comes up to 1, so a dimension never ends up empty
  // or negative here.
  EXPECT_EQ(metadata->dimension, QSizeF(1920, 1));
  EXPECT_FALSE(metadata->backgroundColor);
  EXPECT_EQ(metadata->audioDataLength, 11);
  ASSERT_EQ(metadata->clips.size(), 3);
  // Spot "9" doesn't exist among 4 cells, so clip 0 takes cell 0. That makes spot "0" taken for
  // both later clips, which fall back to their positions 1 and 2.
  EXPECT_EQ(metadata->clips[0].cell, 0) << "a spot outside the grid is placed by position";
  // The left edge moves from -50 to 0 and the width from 5000 to 1920. The top of 10 and height of
  // 20 stay, although the dimension was clamped to a height of 1, so the frame isn't limited by
  // the sent dimension.
  EXPECT_EQ(metadata->clips[0].frame, QRectF(0, 10, 1920, 20));
  EXPECT_EQ(metadata->clips[0].duration, 0.0);
  EXPECT_EQ(metadata->clips[1].cell, 1) << "a taken spot is placed by position";
  EXPECT_EQ(metadata->clips[2].cell, 2);

  // These can't be repaired and give no metadata. A size of 1.5 is refused instead of rounded,
  // since the sizes decide where each clip's audio is cut.
  const struct {
    const char* name;
    QByteArray json;
    SBCollaborationErrorCode code;
  } refused[] = {
      {"not JSON", "\x89PNG\r\n", SBCollaborationErrorCode::InvalidMetadata},
      {"unknown layout", R"({"frameID": "/etc/passwd", "videoURL": "https://a.b/v"})",
       SBCollaborationErrorCode::UnknownLayout},
      {"fractional size",
       QStringLiteral(R"({"frameID": "%1", "videoURL": "https://a.b/v", "clips": [{"fileSize": 1.5}]})")
           .arg(grid)
           .toUtf8(),
       SBCollaborationErrorCode::InvalidMetadata},
      {"no video", QStringLiteral(R"({"frameID": "%1"})").arg(grid).toUtf8(),
       SBCollaborationErrorCode::InvalidMetadata},
  };
  for (const auto& c : refused) {
    // A fresh error for each case keeps the code of an earlier refusal from satisfying a later
    // check.
    platform::foundation::Error error;
    EXPECT_FALSE(SBCollaborationMetadata::fromJSON(c.json, &error)) << c.name;
    EXPECT_EQ(error.code, int(c.code)) << c.name;
    EXPECT_EQ(error.domain, sbCollaborationErrorDomain) << c.name;
  }
}

// An unknown effect falls back to 0, not to the nearest known one: 4 reads as 0 although 3 is
// accepted. Numeric text counts as a number, and a fraction is cut off, so 2.7 reads as 2. The
// huge values matter because converting them to int unchecked would be undefined.
TEST(SBCollaborationMetadataTest, AVoiceEffectOutsideTheStudiosOnesPlaysTheVoiceAsRecorded) {
  const QString grid = projecttest::classicGridWithCells(4).value("identifier").toString();
  const struct {
    const char* sent;
    int read;
  } cases[] = {{"1e30", 0}, {"-1e30", 0}, {"-1", 0}, {"4", 0}, {"\"2\"", 2}, {"3", 3}, {"2.7", 2}, {"null", 0}};
  for (const auto& c : cases) {
    const QByteArray json =
        QStringLiteral(R"({"frameID": "%1", "videoURL": "https://a.b/v", "clips": [{"audioFilterType": %2}]})")
            .arg(grid, c.sent)
            .toUtf8();
    const auto metadata = SBCollaborationMetadata::fromJSON(json);
    ASSERT_TRUE(metadata) << c.sent;
    ASSERT_EQ(metadata->clips.size(), 1);
    EXPECT_EQ(metadata->clips[0].audioFilterType, c.read) << c.sent;
  }
}

// Sound settings, unlike the effect type, move to the nearest end of their range: pan -7 becomes
// -1 and echo 3 becomes 1. The second clip shows that values already in range pass through
// unchanged.
TEST(SBCollaborationMetadataTest, AnotherUsersSoundSettingsAreBroughtIntoTheirRanges) {
  const QString grid = projecttest::classicGridWithCells(4).value("identifier").toString();
  const QByteArray json = QStringLiteral(R"({"frameID": "%1", "videoURL": "https://media.example.com/v.mp4",
      "clips": [{"volume": 1e6, "pan": -7, "echo": 3, "reverb": 1e9, "pitch": 500, "pitch2400_": -2,
                 "audioFilterType": 1e9, "dynamicProcessor_": {
                   "noiseGate": {"expansionRatio": 1e9, "attackTime": -1, "masterGain": "loud", "headroom": 5},
                   "audioCompression": {"ratio": 0, "threshold": 1e30, "identifier": "Vocal"},
                   "audioEQ": {"masterGain": -1e9, "bands": [{"type": 40, "frequency": 1e9, "q": 0, "gain": 12}, 7]}}},
                {"volume": -1, "pan": 0.25, "reverb": 0.5, "audioFilterType": 2}]})")
                              .arg(grid)
                              .toUtf8();
  const auto metadata = SBCollaborationMetadata::fromJSON(json);
  ASSERT_TRUE(metadata);
  ASSERT_EQ(metadata->clips.size(), 2);
  const SBCollaborationMetadata::Clip& loud = metadata->clips[0];
  EXPECT_EQ(loud.volume, 1);
  EXPECT_EQ(loud.pan, -1);
  EXPECT_EQ(loud.echo, 1);
  EXPECT_EQ(loud.reverb, 1);
  EXPECT_EQ(loud.pitch, 8.0) << "older pitch steps resolve to at most the whole range";
  EXPECT_EQ(loud.pitch2400, -1.0);
  EXPECT_EQ(loud.audioFilterType, 0);
  ASSERT_TRUE(loud.dynamicProcessor);
  // Limits belong to the individual key: expansionRatio stops at 50, attackTime at 0.001. A
  // numeric key holding text is removed, while the compressor's "identifier" keeps its text.
  const QVariantMap gate = loud.dynamicProcessor->value("noiseGate").toMap();
  EXPECT_EQ(gate.value("expansionRatio").toDouble(), 50);
  EXPECT_EQ(gate.value("attackTime").toDouble(), 0.001);
  EXPECT_FALSE(gate.contains("masterGain")) << "a value that is no number is dropped";
  EXPECT_EQ(gate.value("headroom").toDouble(), 5);
  const QVariantMap compressor = loud.dynamicProcessor->value("audioCompression").toMap();
  EXPECT_EQ(compressor.value("ratio").toDouble(), 1);
  EXPECT_EQ(compressor.value("threshold").toDouble(), 20);
  EXPECT_EQ(compressor.value("identifier").toString(), "Vocal");
  const QVariantMap equaliser = loud.dynamicProcessor->value("audioEQ").toMap();
  EXPECT_EQ(equaliser.value("masterGain").toDouble(), -96);
  const QVariantList bands = equaliser.value("bands").toList();
  // The list shrinks when an entry is dropped, so its size is asserted before bands[0] is read.
  // The surviving band is still clamped value by value, such as q from 0 to 0.01, with its gain of
  // 12 kept.
  ASSERT_EQ(bands.size(), 1) << "a band that is no dictionary is dropped";
  const QVariantMap band = bands[0].toMap();
  EXPECT_EQ(band.value("type").toDouble(), 4);
  EXPECT_EQ(band.value("frequency").toDouble(), 20480);
  EXPECT_EQ(band.value("q").toDouble(), 0.01);
  EXPECT_EQ(band.value("gain").toDouble(), 12);

  const SBCollaborationMetadata::Clip& quiet = metadata->clips[1];
  EXPECT_EQ(quiet.volume, 0);
  EXPECT_EQ(quiet.pan, 0.25) << "values in range are kept";
  EXPECT_EQ(quiet.reverb, 0.5);
  EXPECT_EQ(quiet.audioFilterType, 2);
}
