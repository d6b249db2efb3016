/*
 * Exercises the photo library against real files in its picture and video folders: listing,
 * filtering, access, change notices and saving. The tests write files through the fixture, fetch
 * results from the one shared library and compare identifiers, which are paths relative to the
 * fixture's root. Saving goes through a change block whose completion arrives later, so a helper
 * runs the loop until it does. Notices about files on disk arrive the same way and are compared
 * with a fetch result taken earlier. Access starts out granted, and the tests that need another
 * status set it themselves.
 */
#include "platform/photos/AssetChangeRequests.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/PhotosError.h"
#include "tests/support/PhotoLibraryFixtures.h"
#include "tests/support/RunLoop.h"

#include <QFile>
#include <QRegularExpression>

using namespace platform::photos;
using platform::foundation::Error;

namespace {

class PhotoLibraryTest : public testsupport::PhotoLibraryTest {
 protected:
  // Flattens a result to identifiers in result order, so one comparison checks both content and
  // sorting.
  static QStringList identifiersOf(const AssetFetchResult& result) {
    QStringList identifiers;
    for (const auto& asset : result.objects()) identifiers << asset->localIdentifier;
    return identifiers;
  }
  static QStringList titlesOf(const CollectionFetchResult& result) {
    QStringList titles;
    for (const auto& collection : result.objects()) titles << collection->localizedTitle;
    return titles;
  }
  // Runs a change and waits for its completion; the error's code, 0 on success.
  static int change(std::function<void(AssetChangeRequests&)> changes) {
    // Stays empty until the completion has run, which keeps "not finished yet" apart from the
    // success code 0.
    std::optional<int> code;
    library().performChanges(std::move(changes), [&code](bool success, const Error* error) {
      // A failure that carries no error object becomes -1, so it cannot be mistaken for success.
      code = success ? 0 : (error ? error->code : -1);
    });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return code.has_value(); }));
    return code.value_or(-1);
  }
};

// Keeps a copy of each change in order of arrival, because the reference is handed over for the
// call only and the tests read the details after the loop has returned.
class RecordingObserver : public PhotoLibraryChangeObserver {
 public:
  void photoLibraryDidChange(const PhotoLibraryChange& change) override {
    changes.push_back(std::make_shared<PhotoLibraryChange>(change));
  }
  std::vector<std::shared_ptr<PhotoLibraryChange>> changes;
};

TEST_F(PhotoLibraryTest, ReadsPicturesVideosAlbumsAndLivePhotosFromTheFolders) {
  writePicture(QStringLiteral("Pictures/beach.png"), {64, 48});
  // The two numbers give the length as the first divided by the second: 3 and 1 make 3 seconds
  // here, while 5 and 2 make the 2.5 seconds expected of clip.mov.
  writeVideo(QStringLiteral("Videos/take.mov"), 3, 1, {160, 120});
  writePicture(QStringLiteral("Pictures/Holidays/sun.jpg"), {30, 40});
  // This video shares folder and base name with sun.jpg, so the two become one live photo and the
  // video is not listed by itself.
  writeVideo(QStringLiteral("Pictures/Holidays/sun.mov"));
  writeVideo(QStringLiteral("Videos/Holidays/clip.mov"), 5, 2);
  writePicture(QStringLiteral("Pictures/Photo Stream/IMG_1.jpg"));
  // A hidden picture and a text file must both be passed over.
  writePicture(QStringLiteral("Pictures/.hidden.png"));
  QFile notes(pathOf(QStringLiteral("Pictures/notes.txt")));
  ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
  notes.write("not a picture");
  notes.close();

  const auto all = library().fetchAssets();
  // Four assets remain from the eight files: beach, take, the sun pair as one, and clip. The
  // stream picture, the hidden picture and the notes drop out.
  ASSERT_EQ(all->count(), 4) << identifiersOf(*all).join(QLatin1Char(' ')).toStdString();
  const auto byIdentifier = [&all](const QString& identifier) {
    for (const auto& asset : all->objects()) {
      if (asset->localIdentifier == identifier) return asset;
    }
    // A null pointer stands for an identifier that was not listed; the ASSERT in the loop below
    // stops before it is used.
    return AssetPointer();
  };
  const struct {
    const char* identifier;
    AssetMediaType type;
    QSize size;
    double duration;
    bool live;
  } expected[] = {
      {"Pictures/beach.png", AssetMediaType::Image, {64, 48}, 0, false},
      {"Videos/take.mov", AssetMediaType::Video, {160, 120}, 3, false},
      {"Pictures/Holidays/sun.jpg", AssetMediaType::Image, {30, 40}, 0, true},
      {"Videos/Holidays/clip.mov", AssetMediaType::Video, {160, 120}, 2.5, false},
  };
  for (const auto& item : expected) {
    SCOPED_TRACE(item.identifier);
    const auto asset = byIdentifier(QString::fromLatin1(item.identifier));
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->mediaType, item.type);
    EXPECT_EQ(QSize(asset->pixelWidth, asset->pixelHeight), item.size);
    // The length is read back from an encoded file, so it is compared with a small tolerance
    // instead of exactly.
    EXPECT_NEAR(asset->duration, item.duration, 0.01);
    EXPECT_EQ(asset->isLivePhoto(), item.live);
    EXPECT_TRUE(asset->creationDate.isValid());
  }

  const auto smart = library().fetchAssetCollections(AssetCollectionType::SmartAlbum, AssetCollectionSubtype::Any);
  EXPECT_EQ(titlesOf(*smart), (QStringList{QStringLiteral("Recents"), QStringLiteral("Videos")}));
  // Index 1 is the Videos album. It counts take.mov and clip.mov but not sun.mov, which belongs to
  // a live photo.
  EXPECT_EQ(library().fetchAssetsInCollection(*smart->objectAtIndex(1))->count(), 2);
  const auto albums = library().fetchAssetCollections(AssetCollectionType::Album, AssetCollectionSubtype::Any);
  EXPECT_EQ(titlesOf(*albums), (QStringList{QStringLiteral("Holidays"), QStringLiteral("Photo Stream")}));
  EXPECT_EQ(albums->objectAtIndex(0)->estimatedAssetCount, 2);  // one album from both roots
  EXPECT_EQ(albums->objectAtIndex(1)->collectionSubtype, AssetCollectionSubtype::AlbumMyPhotoStream);

  // The photo stream's items are reached through their album only.
  const QString streamed = QStringLiteral("Pictures/Photo Stream/IMG_1.jpg");
  EXPECT_EQ(library().fetchAssetsWithLocalIdentifiers({streamed})->count(), 0);
  EXPECT_EQ(identifiersOf(*library().fetchAssetsInCollection(*albums->objectAtIndex(1))), QStringList{streamed});
  EXPECT_EQ(library().fetchAssetsWithLocalIdentifiers({QStringLiteral("Videos/take.mov")})->count(), 1);
  // Valid indexes run from 0 to 3 here. An index past the end or below zero gives a null asset,
  // not a crash.
  EXPECT_FALSE(all->objectAtIndex(4));
  EXPECT_FALSE(all->objectAtIndex(-1));
}

TEST_F(PhotoLibraryTest, FetchOptionsFilterAndSort) {
  writeVideo(QStringLiteral("Videos/short.mov"), 2);
  writeVideo(QStringLiteral("Videos/long.mov"), 6);
  writeVideo(QStringLiteral("Videos/middle.mov"), 4);
  writePicture(QStringLiteral("Pictures/still.png"));

  // The predicate drops the still picture first, then false as the sort flag asks for descending
  // order, so the lengths run from 6 down to 2.
  const auto videosLongestFirst = library().fetchAssets(
      {.predicate = [](const PhotoAsset& asset) { return asset.mediaType == AssetMediaType::Video; },
       .sortDescriptors = {{SortKey::Duration, false}}});
  EXPECT_EQ(identifiersOf(*videosLongestFirst),
            (QStringList{QStringLiteral("Videos/long.mov"), QStringLiteral("Videos/middle.mov"),
                         QStringLiteral("Videos/short.mov")}));
}

TEST_F(PhotoLibraryTest, WithoutAccessNothingIsListedOrSaved) {
  // The file stays in place through the whole loop, so the empty results below come from the
  // status and not from an empty folder.
  const QString video = writeVideo(QStringLiteral("Videos/take.mov"));
  for (const auto status :
       {AuthorizationStatus::NotDetermined, AuthorizationStatus::Denied, AuthorizationStatus::Restricted}) {
    SCOPED_TRACE(static_cast<int>(status));
    setAuthorization(status);
    EXPECT_EQ(library().fetchAssets()->count(), 0);
    EXPECT_EQ(library().fetchAssetCollections(AssetCollectionType::SmartAlbum, AssetCollectionSubtype::Any)->count(),
              0);
    // The refusal arrives through the completion as an error code, like other failures of a
    // change.
    EXPECT_EQ(change([&](AssetChangeRequests& changes) {
                changes.creationRequestForAssetFromVideoAtFileURL(QUrl::fromLocalFile(video));
              }),
              static_cast<int>(PhotosErrorCode::AccessDenied));
  }
  // A refused change must not even create the folder for saved items.
  EXPECT_FALSE(QFileInfo::exists(library().folders().savedItems));
  setAuthorization(AuthorizationStatus::Authorized);
  // The same library object lists the video once access is granted; it need not be built anew.
  EXPECT_EQ(library().fetchAssets()->count(), 1);
}

TEST_F(PhotoLibraryTest, AskingForAccessKeepsTheAnswer) {
  std::optional<AuthorizationStatus> answer;
  // An empty function removes the prompt, so a request is answered with the status unchanged.
  PhotoLibrary::setAuthorizationPrompt({});
  setAuthorization(AuthorizationStatus::NotDetermined);
  PhotoLibrary::requestAuthorization([&answer](AuthorizationStatus status) { answer = status; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, AuthorizationStatus::NotDetermined);  // nobody to ask

  int prompts = 0;
  PhotoLibrary::setAuthorizationPrompt([&prompts](std::function<void(bool)> reply) {
    ++prompts;
    reply(false);
  });
  // Without this reset the next wait would end at once on the previous answer.
  answer.reset();
  PhotoLibrary::requestAuthorization([&answer](AuthorizationStatus status) { answer = status; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, AuthorizationStatus::Denied);
  answer.reset();
  // The status is now Denied, which counts as settled, so this request is answered without a
  // second prompt.
  PhotoLibrary::requestAuthorization([&answer](AuthorizationStatus status) { answer = status; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, AuthorizationStatus::Denied);
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(PhotoLibrary::authorizationStatus(), AuthorizationStatus::Denied);
  // The prompt is set on the class, not on an object, and it refers to a local counter, so it has
  // to be removed before this test ends.
  PhotoLibrary::setAuthorizationPrompt({});
}

TEST_F(PhotoLibraryTest, FilesAppearingAndVanishingOnDiskReachObservers) {
  writePicture(QStringLiteral("Pictures/a.png"));
  writePicture(QStringLiteral("Pictures/Holidays/b.png"));
  RecordingObserver observer;
  // The library gets a plain pointer to a local object, so the observer has to be unregistered
  // before it goes out of scope.
  library().registerChangeObserver(&observer);
  const auto before = library().fetchAssets();
  const auto albums = library().fetchAssetCollections(AssetCollectionType::Album, AssetCollectionSubtype::Any);

  writeVideo(QStringLiteral("Videos/new.mov"));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !observer.changes.empty(); }));
  // Details are worked out relative to the fetch result passed in. The earlier result held a.png
  // and b.png, so the one after the change holds three assets.
  auto details = observer.changes.back()->changeDetailsForFetchResult(before);
  ASSERT_TRUE(details);
  EXPECT_EQ(details->fetchResultAfterChanges->count(), 3);
  ASSERT_EQ(details->insertedIndexes.size(), 1u);
  EXPECT_EQ(details->fetchResultAfterChanges->objectAtIndex(details->insertedIndexes[0])->localIdentifier,
            QStringLiteral("Videos/new.mov"));
  EXPECT_TRUE(details->removedIndexes.empty());
  EXPECT_FALSE(observer.changes.back()->changeDetailsForFetchResult(albums));  // no album touched

  const auto afterAdding = details->fetchResultAfterChanges;
  // Emptied so that the next wait ends on the removal and not on the notice already received.
  observer.changes.clear();
  ASSERT_TRUE(QFile::remove(pathOf(QStringLiteral("Pictures/Holidays/b.png"))));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !observer.changes.empty(); }));
  details = observer.changes.back()->changeDetailsForFetchResult(afterAdding);
  ASSERT_TRUE(details);
  ASSERT_EQ(details->removedIndexes.size(), 1u);
  // Removed indexes count positions in the old result, so the lookup uses that one. Inserted
  // indexes count positions in the new result, as above.
  EXPECT_EQ(afterAdding->objectAtIndex(details->removedIndexes[0])->localIdentifier,
            QStringLiteral("Pictures/Holidays/b.png"));
  const auto albumDetails = observer.changes.back()->changeDetailsForFetchResult(albums);
  ASSERT_TRUE(albumDetails);
  // The Holidays folder is still on disk without its only picture, so the album is reported as
  // changed, with a count of 0, and not as removed.
  EXPECT_EQ(albumDetails->changedIndexes, std::vector<int>{0});
  EXPECT_EQ(albumDetails->fetchResultAfterChanges->objectAtIndex(0)->estimatedAssetCount, 0);

  library().unregisterChangeObserver(&observer);
  observer.changes.clear();
  writePicture(QStringLiteral("Pictures/c.png"));
  // Silence cannot be waited for with a condition, so the loop runs for a fixed half second to
  // give an unwanted notice time to arrive.
  testsupport::runLoopFor(0.5);
  EXPECT_TRUE(observer.changes.empty());
}

TEST_F(PhotoLibraryTest, SavedItemsLandInTheApplicationsAlbumAllOrNothing) {
  const QString video = writeVideo(QStringLiteral("Videos/source.mov"));
  const QString still = writePicture(QStringLiteral("Pictures/still.jpg"));
  QString savedVideo, savedLive;
  EXPECT_EQ(
      change([&](AssetChangeRequests& changes) {
        // The identifier is fixed while the change is still being described, so it can be kept
        // here and used for a fetch after the save.
        savedVideo =
            changes.creationRequestForAssetFromVideoAtFileURL(QUrl::fromLocalFile(video)).placeholderLocalIdentifier();
        AssetCreationRequest& live = changes.creationRequestForAsset();
        // A still and a video added to one request are saved as one live asset. The video goes in
        // first, so the photo need not lead.
        live.addResource(AssetResourceType::PairedVideo, QUrl::fromLocalFile(video));
        live.addResource(AssetResourceType::Photo, QUrl::fromLocalFile(still));
        savedLive = live.placeholderLocalIdentifier();
      }),
      0);
  // Found at once: the completion comes after the library holds the new items.
  const auto saved = library().fetchAssetsWithLocalIdentifiers({savedVideo, savedLive});
  ASSERT_EQ(saved->count(), 2);
  for (const auto& asset : saved->objects()) {
    EXPECT_TRUE(asset->localIdentifier.startsWith(QStringLiteral("Pictures/vocalyne/")));
    EXPECT_EQ(QFileInfo(asset->filePath).absolutePath(), QDir(library().folders().savedItems).absolutePath());
    // Both new assets contain the same video, and only the one saved with a still may be a live
    // photo.
    EXPECT_EQ(asset->isLivePhoto(), asset->localIdentifier == savedLive);
  }
  const auto album = library().fetchAssetCollections(AssetCollectionType::Album, AssetCollectionSubtype::Any);
  ASSERT_EQ(album->count(), 1);
  EXPECT_EQ(album->firstObject()->localizedTitle, QStringLiteral("vocalyne"));

  // A change with one bad part saves none of it.
  const QStringList before = QDir(library().folders().savedItems).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(change([&](AssetChangeRequests& changes) {
              changes.creationRequestForAssetFromVideoAtFileURL(QUrl::fromLocalFile(video));
              // The first request is valid, but this one offers a picture as a video, so the whole
              // change fails with Unsupported.
              changes.creationRequestForAssetFromVideoAtFileURL(QUrl::fromLocalFile(still));
            }),
            static_cast<int>(PhotosErrorCode::Unsupported));
  // Hidden files are listed too, so a leftover under a dotted name would also make the lists
  // differ.
  EXPECT_EQ(QDir(library().folders().savedItems).entryList(QDir::Files | QDir::Hidden), before);
  // A missing source and an empty image each have their own code, so a caller can tell them apart
  // from an unsupported file.
  EXPECT_EQ(change([](AssetChangeRequests& changes) {
              changes.creationRequestForAssetFromVideoAtFileURL(QUrl::fromLocalFile(QStringLiteral("/nowhere.mov")));
            }),
            static_cast<int>(PhotosErrorCode::FileNotFound));
  EXPECT_EQ(
      change([](AssetChangeRequests& changes) { changes.creationRequestForAssetFromImage(platform::image::Image()); }),
      static_cast<int>(PhotosErrorCode::NoInput));
}

// Saves the same video under a series of requested names and checks which file name each one ends
// up with. Path separators, tabs and leading dots must not reach the disk, and a name already
// taken gets a number. The cases share one album and run in order, so the second and third "Duet
// take" depend on the earlier ones.
TEST_F(PhotoLibraryTest, ANamedItemTakesASafeNameAndNeverReplacesAnother) {
  const QString video = writeVideo(QStringLiteral("Videos/source.mov"));
  const QString album = library().folders().savedItems;
  struct Case {
    QString asked;
    QString saved;  // empty: a fresh UUID
  };
  const Case cases[] = {
      {"Duet take", "Duet take.mov"},
      {"Duet take", "Duet take 2.mov"},
      {"Duet take", "Duet take 3.mov"},
      {"../../escape/me", "escape me.mov"},
      {"..hidden", "hidden.mov"},
      {"tab\tkey", "tab key.mov"},
      {"back\\slash", "back slash.mov"},
      {"", ""},
      {"..", ""},
  };
  for (const Case& c : cases) {
    QString identifier;
    ASSERT_EQ(change([&](AssetChangeRequests& changes) {
                AssetCreationRequest& request =
                    changes.creationRequestForAssetFromVideoAtFileURL(QUrl::fromLocalFile(video));
                // The name is set before the placeholder is read, so the identifier already
                // carries the final file name, number included.
                request.setFileName(c.asked);
                identifier = request.placeholderLocalIdentifier();
              }),
              0)
        << c.asked.toStdString();
    const QString name = QFileInfo(identifier).fileName();
    if (c.saved.isEmpty()) {
      // The pattern takes 36 hex digits or hyphens, the length of a UUID without braces. A name of
      // dots alone has nothing left after cleaning and is treated like an empty one.
      EXPECT_TRUE(QRegularExpression("^[0-9a-fA-F-]{36}\\.mov$").match(name).hasMatch()) << name.toStdString();
    } else {
      EXPECT_EQ(name, c.saved) << c.asked.toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(album + "/" + name)) << name.toStdString();
  }
  EXPECT_EQ(QFileInfo(album + "/Duet take.mov").size(), QFileInfo(video).size()) << "the first stays whole";
}

}  // namespace
