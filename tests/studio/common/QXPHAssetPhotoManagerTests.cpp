/*
 * Exercises the photo manager against a library of real files in a temporary home. Tests write
 * pictures and videos there, then ask a manager for albums, filtered lists, thumbnails and
 * posters, or fetch, export and save single items through static calls. Answers arrive in
 * callbacks, some before the call returns and others from the main queue, so tests run the event
 * loop until a captured variable is filled. A request number of 0 means that nothing was started.
 * For fetches and exports the final answer has progress 1.0 and inProgress false.
 */
#include "studio/common/QXPHAssetPhotoManager.h"

#include "platform/photos/PhotosError.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/support/PhotoLibraryFixtures.h"
#include "tests/support/RunLoop.h"

#include <QFile>

using namespace platform::photos;
using platform::foundation::Error;
using platform::image::Image;

namespace {

// An item's local identifier is the relative path it was written under, such as Videos/take.mov,
// so tests can name items without looking them up first.
class QXPHAssetPhotoManagerTest : public testsupport::PhotoLibraryTest {
 protected:
  // A library with two pictures, two videos, an album and a live photo; the
  // album holds the live photo and one video.
  void fillLibrary() {
    writePicture(QStringLiteral("Pictures/portrait.png"), {60, 90});
    writePicture(QStringLiteral("Pictures/wide.png"), {300, 150});
    // The two numbers are frames and frames per second, so this video lasts three seconds.
    writeVideo(QStringLiteral("Videos/take.mov"), 3, 1, {160, 120});
    // The picture and the video named moment share a folder and a base name and are listed as one
    // live photo. Six files therefore make five assets: three pictures and two videos.
    writePicture(QStringLiteral("Pictures/Trip/moment.jpg"), {80, 60});
    writeVideo(QStringLiteral("Pictures/Trip/moment.mov"));
    writeVideo(QStringLiteral("Videos/Trip/clip.mov"), 2, 1, {320, 240});
  }
  static Image waitForImage(const std::function<void(QXPHAssetPhotoManager::ImageCompletion)>& request) {
    // The optional tells "not answered yet" from "answered with a null image", so a null image
    // ends the wait too. An answer given before the request returns is also caught, since the
    // condition looks at the variable and not at an event.
    std::optional<Image> image;
    request([&image](const Image& delivered) { image = delivered; });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return image.has_value(); }));
    return image.value_or(Image());
  }
  static QString identifierAt(const QXPHAssetPhotoManager& manager, unsigned long index) {
    // The asset is used unchecked, so the index has to be below assetCount().
    return manager.assetAtIndex(index)->localIdentifier;
  }
};

// Forwards library changes to a manager, as the pickers do.
class Picker : public PhotoLibraryChangeObserver {
 public:
  explicit Picker(QXPHAssetPhotoManager& manager) : manager_(manager) {
    // The library is given a bare pointer to this object, which is why the destructor has to take
    // it back. The manager is held by reference and has to outlive the picker.
    PhotoLibrary::shared().registerChangeObserver(this);
  }
  ~Picker() override { PhotoLibrary::shared().unregisterChangeObserver(this); }
  void photoLibraryDidChange(const PhotoLibraryChange& change) override {
    ++changes;
    // Each handler brings one of the manager's lists up to date, first the albums and then the
    // assets, and reports whether that list changed. Without these calls the manager would go on
    // answering from its old lists.
    albumsChanged = manager_.handlePhotoLibraryCollectionUpdateForChangeInstance(change);
    assetDetails = manager_.handlePhotoLibraryUpdateForChangeInstance(change);
  }
  int changes = 0;
  bool albumsChanged = false;
  // Null after a notice that left the manager's asset list as it was.
  std::shared_ptr<const QXPHAssetPhotoManager::AssetListChangeDetails> assetDetails;

 private:
  QXPHAssetPhotoManager& manager_;
};

TEST_F(QXPHAssetPhotoManagerTest, AlbumListsFollowTheGroupType) {
  fillLibrary();
  const QXPHAssetPhotoManager everything;
  EXPECT_EQ(everything.collectionCountForType(QXPHAssetPhotoManager::smartAlbumsType), 2);
  EXPECT_EQ(everything.collectNameForType(QXPHAssetPhotoManager::smartAlbumsType, 0), QStringLiteral("Recents"));
  EXPECT_EQ(everything.collectionCountForType(QXPHAssetPhotoManager::userAlbumsType), 1);
  EXPECT_EQ(everything.collectNameForType(QXPHAssetPhotoManager::userAlbumsType, 0), QStringLiteral("Trip"));
  EXPECT_EQ(everything.collectionCountForType(7), 2);  // any other type means the smart albums
  // There is one user album, so index 1 is the first past the end; names and albums there come
  // back null.
  EXPECT_TRUE(everything.collectNameForType(QXPHAssetPhotoManager::userAlbumsType, 1).isNull());
  EXPECT_FALSE(everything.collectionForType(QXPHAssetPhotoManager::smartAlbumsType, 2));
  EXPECT_FALSE(everything.isAlbumCountEmpty());
  EXPECT_EQ(everything.assetCount(), 0u);  // no filter yet

  // The group type narrows the smart albums to the one for videos. The user album stays listed
  // although it holds a picture as well.
  const QXPHAssetPhotoManager videos(QXPHAssetPhotoManager::videosGroupType);
  ASSERT_EQ(videos.collectionCountForType(QXPHAssetPhotoManager::smartAlbumsType), 1);
  const auto videosAlbum = videos.collectionForType(QXPHAssetPhotoManager::smartAlbumsType, 0);
  EXPECT_EQ(videosAlbum->localizedTitle, QStringLiteral("Videos"));
  EXPECT_TRUE(videos.isCollectionVideosOnly(videosAlbum));
  EXPECT_FALSE(videos.isCollectionPhotosOnly(videosAlbum));
  EXPECT_EQ(videos.collectionCountForType(QXPHAssetPhotoManager::userAlbumsType), 1);
}

TEST_F(QXPHAssetPhotoManagerTest, AnEmptyLibraryHasNoAlbums) {
  QXPHAssetPhotoManager manager;
  EXPECT_EQ(manager.collectionCountForType(QXPHAssetPhotoManager::userAlbumsType), 0);
  EXPECT_FALSE(manager.isAlbumCountEmpty());  // the smart albums are always there
  // Smart albums exist even with no items, so it takes refused access to empty the list. The check
  // uses a manager built after the change of access.
  setAuthorization(AuthorizationStatus::Denied);
  EXPECT_TRUE(QXPHAssetPhotoManager().isAlbumCountEmpty());
}

TEST_F(QXPHAssetPhotoManagerTest, FiltersChooseTheMediaTypes) {
  fillLibrary();
  QXPHAssetPhotoManager manager;
  const auto trip = manager.collectionForType(QXPHAssetPhotoManager::userAlbumsType, 0);
  // Filter 0 takes everything, 1 takes videos, and 2, 3 and 4 give the same three pictures here.
  // The live photo counts as a picture, so the album of two items splits into one video and one
  // picture.
  const struct {
    int filter;
    bool inAlbum;
    unsigned long count;
    unsigned long videos;
  } cases[] = {{0, false, 5, 2}, {1, false, 2, 2}, {2, false, 3, 0}, {3, false, 3, 0},
               {4, false, 3, 0}, {0, true, 2, 1},  {1, true, 1, 1},  {2, true, 1, 0}};
  // One manager serves all cases, so each filter has to replace the list left by the one before,
  // including the step from the whole library to an album.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.filter) + (c.inAlbum ? " in the album" : ""));
    manager.setFilterMediaType(c.filter, c.inAlbum ? trip : nullptr);
    EXPECT_EQ(manager.assetCount(), c.count);
    EXPECT_EQ(manager.mediaGroupType(), c.filter);
    unsigned long videos = 0;
    for (unsigned long i = 0; i < manager.assetCount(); ++i) {
      videos += manager.isAssetVideoAtIndex(i);
      EXPECT_FALSE(manager.isAssetGIFAtIndex(i));
    }
    EXPECT_EQ(videos, c.videos);
  }
  manager.setFilterMediaType(1, nullptr);
  // A filter number without a meaning is remembered, yet fetches nothing.
  manager.setFilterMediaType(5, nullptr);
  EXPECT_EQ(manager.mediaGroupType(), 5);
  EXPECT_EQ(manager.assetCount(), 2u);  // the videos' list stays
}

TEST_F(QXPHAssetPhotoManagerTest, VideoThumbnailsComeWithTheirDurationAsMinutesAndSeconds) {
  writeVideo(QStringLiteral("Videos/a.mov"), 327, 5, {32, 24});   // 65.4 s
  writeVideo(QStringLiteral("Videos/b.mov"), 3725, 1, {16, 16});  // an hour and two minutes
  writePicture(QStringLiteral("Pictures/c.png"));
  QXPHAssetPhotoManager manager;
  manager.setFilterMediaType(0, nullptr);
  ASSERT_EQ(manager.assetCount(), 3u);
  // Fractions of a second are dropped, so 65.4 s reads 01:05. Minutes do not roll over into hours:
  // 3725 s is 62 * 60 + 5 and reads 62:05. A picture has no duration and reads 00:00.
  std::map<QString, QString> expected{{QStringLiteral("Videos/a.mov"), QStringLiteral("01:05")},
                                      {QStringLiteral("Videos/b.mov"), QStringLiteral("62:05")},
                                      {QStringLiteral("Pictures/c.png"), QStringLiteral("00:00")}};
  for (unsigned long i = 0; i < manager.assetCount(); ++i) {
    const QString identifier = identifierAt(manager, i);
    SCOPED_TRACE(identifier.toStdString());
    // The start value makes a label that was never written show up, also for the picture, whose
    // label has to be set to zeros rather than left alone.
    QString time = QStringLiteral("stale");
    std::optional<Image> thumbnail;
    const int32_t request = manager.thumbnailForVideoMediaAssetAtIndex(
        i, {40, 40}, time, [&thumbnail](const Image& image) { thumbnail = image; });
    EXPECT_EQ(time, expected[identifier]);  // filled before the call returns
    EXPECT_GT(request, 0);
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return thumbnail.has_value(); }));
    EXPECT_FALSE(thumbnail->isNull());
  }
  // The duration itself keeps the fraction that the label drops.
  EXPECT_NEAR(manager.assetDurationAtIndex(0), 65.4, 0.01);
}

TEST_F(QXPHAssetPhotoManagerTest, PostersCoverA110PointSquare) {
  fillLibrary();
  QXPHAssetPhotoManager manager;
  // The newest item of the library is the wide album video (320 × 240).
  const Image library = waitForImage([&](auto done) { manager.collectPosterImageForAllTypeCompletion(done); });
  // Covering the square, not fitting into it: a 320 × 240 picture fitted into 110 points would
  // come out as 110 × 82.5.
  EXPECT_EQ(library.size(), QSizeF(110, 110));
  const Image trip = waitForImage(
      [&](auto done) { manager.collectPosterImageForType(QXPHAssetPhotoManager::userAlbumsType, 0, done); });
  EXPECT_EQ(trip.size(), QSizeF(110, 110));

  // An index past the albums answers at once, on the calling thread, with nothing.
  bool answered = false;
  // The answer has to come before the call returns, since the loop is not run again before the
  // check.
  manager.collectPosterImageForType(QXPHAssetPhotoManager::userAlbumsType, 1,
                                    [&answered](const Image& image) { answered = image.isNull(); });
  EXPECT_TRUE(answered);
}

TEST_F(QXPHAssetPhotoManagerTest, APosterNoWiderThan110PointsIsPassedAsItIs) {
  writePicture(QStringLiteral("Pictures/narrow.png"), {60, 90});
  QXPHAssetPhotoManager manager;
  const Image poster = waitForImage([&](auto done) { manager.collectPosterImageForAllTypeCompletion(done); });
  // Callers cannot count on a square: a small picture keeps its own size and shape and is not
  // enlarged.
  EXPECT_EQ(poster.size(), QSizeF(60, 90));
}

TEST_F(QXPHAssetPhotoManagerTest, IndexQueriesPastTheListAnswerNothing) {
  fillLibrary();
  QXPHAssetPhotoManager manager;
  for (const bool filtered : {false, true}) {
    SCOPED_TRACE(filtered ? "filtered" : "before any filter");
    if (filtered) manager.setFilterMediaType(0, nullptr);
    // The indexes are the first past the end, one further out, and the largest value of the type.
    // With the last, index + 1 wraps round to 0, so a bounds check written that way would let it
    // through. Before any filter the count is 0, which makes index 0 itself out of range.
    for (const unsigned long index : {manager.assetCount(), manager.assetCount() + 7, ~0ul}) {
      EXPECT_FALSE(manager.assetAtIndex(index));
      EXPECT_FALSE(manager.isAssetVideoAtIndex(index));
      EXPECT_FALSE(manager.isAssetLivePhotoAtIndex(index));
      EXPECT_EQ(manager.assetDurationAtIndex(index), 0);
      EXPECT_TRUE(manager.badgeForLivePhotoImageAtIndex(index).isNull());
      // Unlike a valid picture, which sets the label to 00:00, a bad index leaves the caller's
      // string alone.
      QString time = QStringLiteral("kept");
      bool answered = false;
      EXPECT_EQ(manager.thumbnailForVideoMediaAssetAtIndex(
                    index, {40, 40}, time, [&answered](const Image& image) { answered = image.isNull(); }),
                0);
      EXPECT_TRUE(answered);
      EXPECT_EQ(time, QStringLiteral("kept"));
      // Reset so that the answer to the previous request cannot stand in for this one.
      answered = false;
      EXPECT_EQ(manager.thumbnailForMediaAssetAtIndex(index, {40, 40},
                                                      [&answered](const Image& image) { answered = image.isNull(); }),
                0);
      EXPECT_TRUE(answered);
      // A bad index beside a good one has to be passed over without harm to the call. Stopping is
      // then asked for an index that was never cached.
      manager.thumbnailCacheImagesForAssetIndexes({index, 0}, {40, 40});
      manager.thumbnailStopCacheImagesForAssetIndexes({index}, {40, 40});
    }
  }
  manager.thumbnailStopCacheImagesForAllAssetIndexes();
}

TEST_F(QXPHAssetPhotoManagerTest, LivePhotosCarryTheBadge) {
  fillLibrary();
  QXPHAssetPhotoManager manager;
  manager.setFilterMediaType(2, nullptr);
  int live = 0;
  for (unsigned long i = 0; i < manager.assetCount(); ++i) {
    // A live photo goes by the identifier of its still picture, not of its video.
    const bool isLive = identifierAt(manager, i) == QStringLiteral("Pictures/Trip/moment.jpg");
    EXPECT_EQ(manager.isAssetLivePhotoAtIndex(i), isLive);
    EXPECT_EQ(manager.badgeForLivePhotoImageAtIndex(i).isNull(), !isLive);
    // Counted so that the test cannot pass on a list in which no live photo turned up at all.
    live += isLive;
  }
  EXPECT_EQ(live, 1);
}

TEST_F(QXPHAssetPhotoManagerTest, AFileAddedOnDiskAppearsThroughAChangeNotice) {
  fillLibrary();
  QXPHAssetPhotoManager manager;
  manager.setFilterMediaType(1, nullptr);
  Picker picker(manager);
  // Kept for comparison: as long as no album changes, the manager has to go on holding the same
  // fetch results.
  const auto albums = manager.collectionsFetchResults();

  // Nothing tells the library about this file; it has to notice the change on disk and send the
  // notice from the run loop.
  writeVideo(QStringLiteral("Videos/new.mov"));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return picker.changes > 0; }));
  EXPECT_FALSE(picker.albumsChanged);  // no album gained or lost an item
  EXPECT_EQ(manager.collectionsFetchResults(), albums);
  ASSERT_TRUE(picker.assetDetails);
  EXPECT_EQ(manager.assetCount(), 3u);
  ASSERT_EQ(picker.assetDetails->insertedIndexes.size(), 1u);
  // Inserted indexes count in the new list, so they are looked up after the manager has taken the
  // change over.
  EXPECT_EQ(identifierAt(manager, picker.assetDetails->insertedIndexes[0]), QStringLiteral("Videos/new.mov"));

  // A picture added to an album changes the album list but not the videos' list.
  picker.changes = 0;
  writePicture(QStringLiteral("Pictures/Trip/more.png"));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return picker.changes > 0; }));
  EXPECT_TRUE(picker.albumsChanged);
  EXPECT_FALSE(picker.assetDetails);
  // Entry 1 of the results holds the user albums. The album had the live photo and one video, and
  // the new picture makes three.
  EXPECT_EQ(manager.collectionsFetchResults()[1]->firstObject()->estimatedAssetCount, 3);
}

TEST_F(QXPHAssetPhotoManagerTest, AnUnknownIdentifierFailsAtOnce) {
  fillLibrary();
  const QString unknown = QStringLiteral("Videos/nothing.mov");
  // Each callback adds 1 only if all its values are the expected ones, so a wrong answer shows as
  // a missing count.
  int answers = 0;
  EXPECT_EQ(QXPHAssetPhotoManager::avExportSessionForPHAssetIdentifier(
                unknown, QStringLiteral("ExportPreset1280x720"),
                [&answers](std::shared_ptr<AssetExportSession> session, double progress, std::atomic<bool>* stop,
                           bool inProgress) {
                  // Failure looks like any final answer, with progress 1.0 and inProgress false;
                  // the null session is what tells it apart. There is nothing left to stop, so the
                  // stop flag is null.
                  ++answers;
                  EXPECT_FALSE(session);
                  EXPECT_EQ(progress, 1.0);
                  EXPECT_EQ(stop, nullptr);
                  EXPECT_FALSE(inProgress);
                }),
            0);
  EXPECT_EQ(QXPHAssetPhotoManager::avPlayerItemForPHAssetIdentifier(
                unknown, [&answers](auto item, double progress,
                                    bool inProgress) { answers += !item && progress == 1.0 && !inProgress; }),
            0);
  EXPECT_EQ(QXPHAssetPhotoManager::avAssetForPHAssetIdentifier(
                unknown, [&answers](auto asset, auto mix, double progress,
                                    bool inProgress) { answers += !asset && !mix && progress == 1.0 && !inProgress; }),
            0);
  EXPECT_EQ(QXPHAssetPhotoManager::rawDataForPHAssetIdentifier(
                unknown,
                [&answers](const QByteArray& data, const QString& type, double progress, bool inProgress) {
                  answers += data.isNull() && type.isNull() && progress == 1.0 && !inProgress;
                }),
            0);
  EXPECT_EQ(answers, 4);  // all before returning

  // These two answer on the main queue.
  EXPECT_EQ(
      QXPHAssetPhotoManager::rawDataOriginalForPHAssetIdentifier(
          unknown,
          [&answers](const QByteArray& data, QSizeF size, const QString&, long, double progress, bool inProgress) {
            answers += data.isNull() && size == QSizeF(0, 0) && progress == 1.0 && !inProgress;
          }),
      0);
  EXPECT_EQ(QXPHAssetPhotoManager::livePhotoAssetInformation(
                unknown, [&answers](const std::optional<QVariantMap>& information, double progress,
                                    bool inProgress) { answers += !information && progress == 1.0 && !inProgress; }),
            0);
  // Still four: the last two answers are waiting in the queue and are delivered once the loop
  // runs.
  EXPECT_EQ(answers, 4);
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return answers == 6; }));
  // A call without a handler is accepted and returns 0 as well.
  EXPECT_EQ(QXPHAssetPhotoManager::rawDataOriginalForPHAssetIdentifier(unknown, {}), 0);
}

TEST_F(QXPHAssetPhotoManagerTest, ALibraryVideoExportsToANewFile) {
  // Eight frames at four per second last two seconds, which is the duration expected of the
  // exported copy.
  writeVideo(QStringLiteral("Videos/take.mov"), 8, 4, {160, 120});
  std::vector<std::pair<double, bool>> reports;
  std::shared_ptr<AssetExportSession> session;
  const int32_t request = QXPHAssetPhotoManager::avExportSessionForPHAssetIdentifier(
      QStringLiteral("Videos/take.mov"), QStringLiteral("ExportPreset1280x720"),
      [&](std::shared_ptr<AssetExportSession> delivered, double progress, std::atomic<bool>* stop, bool inProgress) {
        reports.emplace_back(progress, inProgress);
        // The stop flag can be used during progress reports only; in the final one the pointer is
        // null.
        EXPECT_EQ(stop != nullptr, inProgress);
        // Just the final report's session is kept, since earlier reports are about the download.
        if (!inProgress) session = delivered;
      });
  EXPECT_GT(request, 0);
  // The wait looks at the last report's inProgress and not at the session, so a failed export
  // request would end it as well and be caught by the check below.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !reports.empty() && !reports.back().second; }));
  // The download's end reported as 0.99, then the final answer at 1.0.
  EXPECT_EQ(reports, (std::vector<std::pair<double, bool>>{{0.99, true}, {1.0, false}}));
  ASSERT_TRUE(session);

  const QString output = home.path() + QStringLiteral("/guide.mp4");
  session->setOutputURL(QUrl::fromLocalFile(output));
  // Atomic because the export may call back from a thread other than this one.
  std::atomic<bool> done = false;
  session->exportAsynchronously([&done] { done = true; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return done.load(); }));
  ASSERT_EQ(session->status(), AssetExportSession::Status::Completed);
  Error error;
  const auto copy = platform::media::Asset::open(output, &error);
  ASSERT_TRUE(copy) << error.description().toStdString();
  EXPECT_NEAR(copy->duration().seconds(), 2.0, 0.01);
}

TEST_F(QXPHAssetPhotoManagerTest, AVideoLargerThanThePresetOrAtAQualityPresetIsEncodedAgain) {
  // The source is larger than 1280 × 720, so that preset has to scale it down, while the quality
  // preset names no size and keeps 1920 × 1080.
  writeVideo(QStringLiteral("Videos/wide.mov"), 8, 4, {1920, 1080});
  const struct {
    const char* preset;
    QSize size;
  } cases[] = {{"AVAssetExportPreset1280x720", {1280, 720}}, {"AVAssetExportPresetHighestQuality", {1920, 1080}}};
  for (const auto& c : cases) {
    std::shared_ptr<AssetExportSession> session;
    bool answered = false;
    QXPHAssetPhotoManager::avExportSessionForPHAssetIdentifier(
        QStringLiteral("Videos/wide.mov"), QString::fromLatin1(c.preset),
        [&](std::shared_ptr<AssetExportSession> delivered, double, std::atomic<bool>*, bool inProgress) {
          // Progress reports are skipped; taking one for the answer would end the wait with no
          // session.
          if (inProgress) return;
          session = delivered;
          answered = true;
        });
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return answered; })) << c.preset;
    ASSERT_TRUE(session) << c.preset;
    // The file is named after the preset, so the second export does not meet the output of the
    // first.
    const QString output = home.path() + QStringLiteral("/%1.mp4").arg(QString::fromLatin1(c.preset));
    session->setOutputURL(QUrl::fromLocalFile(output));
    std::atomic<bool> done = false;
    session->exportAsynchronously([&done] { done = true; });
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return done.load(); })) << c.preset;
    ASSERT_EQ(session->status(), AssetExportSession::Status::Completed) << session->error().description().toStdString();
    const auto exported = platform::media::Asset::open(output, nullptr);
    ASSERT_TRUE(exported) << c.preset;
    const auto video = exported->tracksWithMediaType(platform::media::MediaType::Video);
    ASSERT_FALSE(video.empty()) << c.preset;
    EXPECT_EQ(video.front().naturalSize.toSize(), c.size) << c.preset;
    EXPECT_NEAR(exported->duration().seconds(), 2.0, 0.05) << c.preset;
  }
}

TEST_F(QXPHAssetPhotoManagerTest, ADownloadErrorFollowedByAResultGivesOneFinalAnswer) {
  const QString path = writePicture(QStringLiteral("Pictures/gone.png"));
  const QString identifier = QStringLiteral("Pictures/gone.png");
  // This fetch makes the library list the picture while it is still in place. Without it the
  // rename could come first and the identifier would be unknown, which is another kind of failure.
  ASSERT_EQ(PhotoLibrary::shared().fetchAssets()->count(), 1);
  ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".moved")));  // the library still lists it

  int finals = 0, answers = 0;
  QXPHAssetPhotoManager::rawDataForPHAssetIdentifier(
      identifier, [&](const QByteArray& data, const QString&, double progress, bool inProgress) {
        ++answers;
        EXPECT_TRUE(data.isNull());
        // Finality takes both conditions, as an error can be reported with inProgress false before
        // the final answer.
        finals += !inProgress && progress >= 1.0;
      });
  std::vector<std::pair<double, bool>> exportReports;
  QXPHAssetPhotoManager::rawDataOriginalForPHAssetIdentifier(
      identifier, [&](const QByteArray&, QSizeF, const QString&, long, double progress, bool inProgress) {
        exportReports.emplace_back(progress, inProgress);
      });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return finals > 0 && exportReports.size() == 2; }));
  // The loop runs on for a moment so that a second final answer, if one were sent, would arrive
  // and be counted.
  testsupport::runLoopFor(0.3);
  EXPECT_EQ(finals, 1);
  EXPECT_EQ(answers, 1);
  // The scaled form reports the error at 0.99, which is not final, then the final answer.
  EXPECT_EQ(exportReports, (std::vector<std::pair<double, bool>>{{0.99, false}, {1.0, false}}));
}

TEST_F(QXPHAssetPhotoManagerTest, PhotoStreamLookupsMatchWholeIdentifiers) {
  writePicture(QStringLiteral("Pictures/Photo Stream/IMG_1.jpg"));
  writePicture(QStringLiteral("Pictures/Photo Stream/IMG_10.jpg"), {32, 32});
  // IMG_1 is a prefix of IMG_10, so a match on part of the name would find the wrong item or both.
  // Case counts too, and an empty identifier matches nothing.
  const struct {
    const char* identifier;
    const char* found;
  } cases[] = {
      {"Pictures/Photo Stream/IMG_1.jpg", "Pictures/Photo Stream/IMG_1.jpg"},
      {"Pictures/Photo Stream/IMG_10.jpg", "Pictures/Photo Stream/IMG_10.jpg"},
      {"IMG_1", nullptr},
      {"pictures/photo stream/img_1.jpg", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identifier);
    const auto result = QXPHAssetPhotoManager::checkPhotoStreamForPHAssetIdentifier(QString::fromLatin1(c.identifier));
    // A lookup that finds nothing gives an empty result, not a null one, so callers can ask for
    // its count directly.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->count(), c.found ? 1 : 0);
    if (c.found) {
      EXPECT_EQ(result->firstObject()->localIdentifier, QString::fromLatin1(c.found));
    }
  }

  // Found through the photo stream, the item is answered like any other.
  std::optional<QSizeF> size;
  QXPHAssetPhotoManager::rawDataOriginalForPHAssetIdentifier(
      QStringLiteral("Pictures/Photo Stream/IMG_10.jpg"),
      [&size](const QByteArray& data, QSizeF pixelSize, const QString& type, long, double, bool inProgress) {
        // The size is taken from a final report with data alone, so a failure leaves it unset and
        // the wait runs out.
        if (!inProgress && !data.isEmpty() && type == QStringLiteral("public.jpeg")) size = pixelSize;
      });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return size.has_value(); }));
  EXPECT_EQ(*size, QSizeF(32, 32));
}

TEST_F(QXPHAssetPhotoManagerTest, OriginalImageDataCarriesThePixelSizeInEveryReport) {
  writePicture(QStringLiteral("Pictures/big.png"), {403, 302});
  std::vector<QSizeF> sizes;
  bool finished = false;
  QXPHAssetPhotoManager::rawDataOriginalForPHAssetIdentifier(
      QStringLiteral("Pictures/big.png"),
      [&](const QByteArray& data, QSizeF pixelSize, const QString&, long orientation, double, bool inProgress) {
        sizes.push_back(pixelSize);
        EXPECT_EQ(orientation, 0);
        // Progress reports carry no data and the final one does, so data cannot be expected before
        // inProgress turns false.
        EXPECT_EQ(data.isEmpty(), inProgress);
        finished = !inProgress;
      });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return finished; }));
  // Two reports, one of progress and one final, and the size is already right in the first.
  EXPECT_EQ(sizes, (std::vector<QSizeF>{{403, 302}, {403, 302}}));
}

TEST_F(QXPHAssetPhotoManagerTest, SavingAVideoPutsItIntoTheAlbum) {
  const QString rendered = home.path() + QStringLiteral("/render.mp4");
  testsupport::writeVideoFile(rendered, {.size = {96, 64}});
  std::optional<std::tuple<bool, QUrl, std::optional<Error>>> result;
  QXPHAssetPhotoManager::writeVideoToPhotoLibrary(
      QUrl::fromLocalFile(rendered), [&result](bool success, const QUrl& url, const Error* error) {
        // The error arrives as a pointer that may be null, so its value is copied out here for use
        // after the callback has returned.
        result = {success, url, error ? std::optional(*error) : std::nullopt};
      });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return result.has_value(); }));
  const auto& [success, url, error] = *result;
  ASSERT_TRUE(success) << (error ? error->description().toStdString() : "");
  // The URL handed back is that of the library's own copy in the folder for saved items, not of
  // the rendered file.
  EXPECT_EQ(QFileInfo(url.toLocalFile()).absolutePath(),
            QDir(PhotoLibrary::shared().folders().savedItems).absolutePath());
  EXPECT_EQ(QFileInfo(url.toLocalFile()).size(), QFileInfo(rendered).size());

  QXPHAssetPhotoManager manager;
  // The library was empty before the save, so user album 0 has to be the one that the save filled.
  manager.setFilterMediaType(1, manager.collectionForType(QXPHAssetPhotoManager::userAlbumsType, 0));
  ASSERT_EQ(manager.assetCount(), 1u);
  EXPECT_EQ(manager.assetAtIndex(0)->filePath, url.toLocalFile());
}

TEST_F(QXPHAssetPhotoManagerTest, ASaveThatCannotBeDoneCompletesWithAFailure) {
  const QString picture = writePicture(QStringLiteral("Pictures/still.png"));
  const struct {
    const char* name;
    // The save calls take different arguments, so each case wraps its own behind one completion
    // type, and the loop below can treat them alike.
    std::function<void(QXPHAssetPhotoManager::SaveCompletion)> save;
    int code;
  } cases[] = {
      {"no picture", [](auto done) { QXPHAssetPhotoManager::writeImageToPhotoLibrary(Image(), done); },
       static_cast<int>(PhotosErrorCode::NoInput)},
      {"no picture file", [](auto done) { QXPHAssetPhotoManager::writeImageToPhotoLibraryWithDataURL({}, done); },
       static_cast<int>(PhotosErrorCode::NoInput)},
      {"a live photo without its video",
       [&](auto done) { QXPHAssetPhotoManager::writeLivePhotoToPhotoLibrary({}, QUrl::fromLocalFile(picture), done); },
       static_cast<int>(PhotosErrorCode::NoInput)},
      {"no video",
       [](auto done) {
         // This completion has a URL between success and error. The wrapper checks that it is
         // empty and passes on the other two; done is captured by value because the answer may
         // come after the wrapper has returned.
         QXPHAssetPhotoManager::writeVideoToPhotoLibrary({}, [done](bool success, const QUrl& url, const Error* error) {
           EXPECT_TRUE(url.isEmpty());
           done(success, error);
         });
       },
       static_cast<int>(PhotosErrorCode::NoInput)},
      {"a picture given as a video",
       [&](auto done) {
         // The file exists, so input is not what is missing: its kind is wrong, which gives a
         // different error code.
         QXPHAssetPhotoManager::writeVideoToPhotoLibrary(
             QUrl::fromLocalFile(picture),
             [done](bool success, const QUrl&, const Error* error) { done(success, error); });
       },
       static_cast<int>(PhotosErrorCode::Unsupported)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<int> code;
    c.save([&code](bool success, const Error* error) {
      EXPECT_FALSE(success);
      // A failure that comes without an error is recorded as -1, so the wait still ends and the
      // comparison below decides.
      code = error ? error->code : -1;
    });
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return code.has_value(); }));
    EXPECT_EQ(*code, c.code);
  }
}

TEST_F(QXPHAssetPhotoManagerTest, ASavedLivePhotoComesBackWithBothParts) {
  const QString still = home.path() + QStringLiteral("/still.jpg");
  const QString movie = home.path() + QStringLiteral("/movie.mov");
  QImage picture(80, 60, QImage::Format_RGB32);
  picture.fill(Qt::yellow);
  ASSERT_TRUE(picture.save(still));
  testsupport::writeVideoFile(movie, {});
  std::optional<bool> saved;
  // The video comes first and the still second. Their base names, movie and still, differ, so it
  // is the save that has to make them a pair the library recognizes.
  QXPHAssetPhotoManager::writeLivePhotoToPhotoLibrary(QUrl::fromLocalFile(movie), QUrl::fromLocalFile(still),
                                                      [&saved](bool success, const Error*) { saved = success; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return saved.has_value(); }));
  ASSERT_TRUE(*saved);
  QXPHAssetPhotoManager manager;
  // Filter 2 lists pictures. A count of one shows that the pair is a single item.
  manager.setFilterMediaType(2, manager.collectionForType(QXPHAssetPhotoManager::userAlbumsType, 0));
  ASSERT_EQ(manager.assetCount(), 1u);
  ASSERT_TRUE(manager.isAssetLivePhotoAtIndex(0));

  int finals = 0;
  std::optional<QVariantMap> information;
  QXPHAssetPhotoManager::livePhotoAssetInformation(
      manager.assetAtIndex(0)->localIdentifier,
      [&](const std::optional<QVariantMap>& delivered, double progress, bool inProgress) {
        if (inProgress) return;
        ++finals;
        EXPECT_EQ(progress, 1.0);
        information = delivered;
      });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return finals > 0; }));
  // More time for a second final answer, which would raise the count above one.
  testsupport::runLoopFor(0.2);
  EXPECT_EQ(finals, 1);
  ASSERT_TRUE(information);
  QFile stillFile(still), movieFile(movie);
  ASSERT_TRUE(stillFile.open(QIODevice::ReadOnly) && movieFile.open(QIODevice::ReadOnly));
  // Both parts are compared byte for byte with the files given to the save, so neither may be
  // encoded again on the way in or out.
  EXPECT_EQ(information->value(QXPHAssetPhotoManager::livePhotoPhotoDataKey).toByteArray(), stillFile.readAll());
  EXPECT_EQ(information->value(QXPHAssetPhotoManager::livePhotoVideoDataKey).toByteArray(), movieFile.readAll());
}

TEST_F(QXPHAssetPhotoManagerTest, RefusedAccessSendsTheUserToTheSettings) {
  using namespace platform::ui;
  // The alert needs a visible key window with a root controller to be presented on, so the window
  // is set up before access is asked for.
  auto window = std::make_shared<Window>();
  window->setRootViewController(std::make_shared<ViewController>());
  window->makeKeyAndVisible();
  TestDriver driver(*window);
  QList<QUrl> opened;
  Application::shared().setOpenableSchemes({QStringLiteral("app-settings")});
  // The opener records the URL and reports success, so no settings application is started.
  Application::shared().setURLOpener([&opened](const QUrl& url) {
    opened << url;
    return true;
  });
  setAuthorization(AuthorizationStatus::NotDetermined);
  EXPECT_TRUE(QXPHAssetPhotoManager::userAuthorizationStatusUndetermined());
  // Stands in for the system's question and answers it with a refusal. The status has to be
  // undetermined for the question to be asked at all.
  PhotoLibrary::setAuthorizationPrompt([](std::function<void(bool)> reply) { reply(false); });

  std::optional<long> status;
  QXPHAssetPhotoManager::requestAuthorizationAccessPHPhoto([&](long answer) {
    status = answer;
    EXPECT_TRUE(dynamic_cast<AlertController*>(window->topPresentedViewController()));  // the alert came first
  });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return status.has_value(); }));
  EXPECT_EQ(*status, static_cast<long>(AuthorizationStatus::Denied));
  EXPECT_FALSE(QXPHAssetPhotoManager::userAuthorizedLibraryAccess());
  const auto* alert = dynamic_cast<AlertController*>(window->topPresentedViewController());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), QStringLiteral("Photo Library"));
  EXPECT_TRUE(alert->message().contains(QStringLiteral("INFORMATION > CAMERA, MICROPHONE & PHOTOS")));
  // The settings are opened by the button and not by the refusal itself.
  ASSERT_TRUE(driver.tap(QStringLiteral("OK")));
  ASSERT_TRUE(driver.waitFor([&] { return !opened.isEmpty(); }));
  EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("app-settings:"))});

  // The prompt and the application object are shared by the process. The opener also refers to
  // this test's local list, so it must not stay installed after the test ends.
  PhotoLibrary::setAuthorizationPrompt({});
  Application::resetShared();
}

}  // namespace
