/*
 * Runs the importer on requests such as a Files pick, a catalogue preview and a library song make,
 * and checks the returned record, the files in the share folder and the searches that reach a
 * local server. Songs from Files and the catalogue are copied as they are unless a time range
 * starts later, while library songs are exported to M4A and, if the file names ask for it,
 * converted to CAF. Requests are dictionaries whose metadata is derived from their other entries.
 * The later tests cover failure, refusal and destruction, where earlier files have to survive and
 * nothing may be left behind.
 */
#include "platform/photos/MusicLibrary.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "studio/songs/SBSongImportError.h"
#include "studio/songs/SBSongImporter.h"
#include "tests/studio/songs/CatalogueTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/VideoFixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using platform::media::MediaTime;
using platform::media::MediaTimeRange;
using songstest::searchAnswer;
using songstest::storeItem;
namespace Keys = SBMusicSongKeys;

namespace {

// Shared by the encoder settings and the generated signals, so seconds turn into frames by one
// factor: 1.5 s are 66150 frames.
constexpr double importTestRate = 44100;

// Empty when the file cannot be opened, so a kept file that is missing does not equal a source
// with content.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

platform::media::AudioWriterSettings aacSettings() {
  platform::media::AudioWriterSettings settings;
  settings.fileType = platform::media::AudioFileType::M4A;
  settings.codec = platform::media::AudioCodec::AAC;
  settings.sampleRate = importTestRate;
  return settings;
}

// Holds the two arguments of the completion as they came. A success fills the record and a failure
// the error, so a test asserts on one of them before reading it.
struct ImportResult {
  std::optional<QVariantMap> record;
  std::optional<platform::foundation::Error> error;
};

class SBSongImporterTest : public songstest::CatalogueTest {
 protected:
  // Tests write straight into both folders, so they have to exist first. A failed ASSERT in
  // SetUp() keeps the test body from running.
  void SetUp() override {
    CatalogueTest::SetUp();
    share = SBAppShareConnect::URLForDocumentDirectoryForShare().toLocalFile();
    ASSERT_TRUE(QDir().mkpath(share));
    ASSERT_TRUE(QDir().mkpath(platform::photos::MusicLibrary::folder()));
  }

  QString shared(const QString& name) const { return QDir(share).filePath(name); }
  // Hidden and system files are listed too, so that a temporary file with a leading dot cannot go
  // unnoticed. Sorting by name lets tests compare the whole list.
  QStringList shareFolderFiles() const {
    return QDir(share).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  }

  // A tagged M4A of the library holding a 440 Hz tone, with a red 640 x 640 cover.
  platform::photos::MusicItem librarySong(const QMap<QString, QString>& tags, const QString& name = "Song.m4a") {
    // The tone is first encoded outside the library and then written into it with cover and tags,
    // so the plain version does not become a library song.
    const QString plain = QDir(home.path()).filePath("plain.m4a");
    testsupport::writeSineFile(plain, aacSettings(), qint64(importTestRate * 1.5));
    QImage cover(640, 640, QImage::Format_RGB32);
    cover.fill(Qt::red);
    const QString path = QDir(platform::photos::MusicLibrary::folder()).filePath(name);
    testsupport::writeSongWithCoverArt(plain, path, cover, tags);
    // If the library gives no item for the path, a default one is returned, which a test can
    // recognise by its empty assetURL.
    return platform::photos::MusicLibrary::itemAtPath(path).value_or(platform::photos::MusicItem{});
  }

  // The request a screen hands to the importer for a library pick.
  static QVariantMap libraryRequest(const platform::photos::MusicItem& item) {
    QVariantMap request{{Keys::infoDictionaryType, Keys::mediaAssetInfo},
                        {Keys::assetDate, QDateTime::currentDateTimeUtc()},
                        {Keys::fileURL, item.assetURL},
                        {Keys::musicMPItem, QVariant::fromValue(item)}};
    // Worked out from the entries already in the request, so it comes last, and has to be made
    // again if one of them changes.
    request.insert(Keys::metadata, SBSongImporter::metadataForRequest(request));
    return request;
  }

  // The request of a Files pick.
  static QVariantMap filesRequest(const QString& path) {
    const QFileInfo file(path);
    // The two titles differ on purpose: the entry itself carries the full file name, the metadata
    // the name without its extension. The record takes the latter, so "Take Me Home.mp3" ends up
    // as "Take Me Home".
    return {{Keys::infoDictionaryType, Keys::mediaAssetInfo},
            {Keys::assetDate, QDateTime::currentDateTimeUtc()},
            {Keys::fileURL, QUrl::fromLocalFile(path)},
            {Keys::fileSize, 0},
            {Keys::songTitle, file.fileName()},
            {Keys::isPreviewTrack, false},
            {Keys::isFromFilesApp, true},
            {Keys::metadata, QVariantMap{{Keys::songTitle, file.completeBaseName()}}}};
  }

  // Turns the completion into a return value by running the loop until it has been called. A
  // refused request fails the test at once, because importSong() then returns false.
  ImportResult runImport(SBSongImporter& importer, const QVariantMap& request) {
    ImportResult result;
    bool done = false;
    EXPECT_TRUE(importer.importSong(request, [&](const auto& record, const auto& error) {
      result = {record, error};
      done = true;
    }));
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return done; }));
    return result;
  }

  QString share;
};

TEST_F(SBSongImporterTest, AnMp3FromFilesIsKeptByteForByteUnderTheGuideSongName) {
  const QString mp3 = QDir(home.path()).filePath("Take Me Home.mp3");
  testsupport::writeMp3File(mp3, 1.0);
  SBSongImporter importer(SBSongImporter::guideSongFiles());

  const ImportResult result = runImport(importer, filesRequest(mp3));

  // gtest evaluates the message only on failure, so the error, which is empty after a success, is
  // not read then.
  ASSERT_TRUE(result.record) << result.error->description().toStdString();
  EXPECT_EQ(result.record->value(Keys::songDataURL).toUrl(), QUrl::fromLocalFile(shared("SBSongAudio.m4a")));
  EXPECT_EQ(fileBytes(shared("SBSongAudio.m4a")), fileBytes(mp3));
  EXPECT_EQ(result.record->value(Keys::songTitle), "Take Me Home");
  EXPECT_EQ(result.record->value(Keys::isPreviewTrack), false);
  // The request brings no artwork, so the record names no picture, and the folder list below holds
  // the song alone.
  EXPECT_FALSE(result.record->contains(Keys::songAlbumArtURL));
  EXPECT_EQ(shareFolderFiles(), QStringList{"SBSongAudio.m4a"}) << "no temporary file is left";
  EXPECT_FALSE(importer.isImporting());
}

TEST_F(SBSongImporterTest, ACataloguePreviewIsCopiedWithItsArtworkAndPurchaseRecord) {
  const QString preview = QDir(home.path()).filePath("preview.m4a");
  testsupport::writeSineFile(preview, aacSettings(), qint64(importTestRate * 2));
  QImage artwork(100, 100, QImage::Format_RGB32);
  artwork.fill(Qt::blue);
  const QVariantMap purchase{{"trackName", "Hit"}, {"artistName", "Band"}};
  QVariantMap request{{Keys::fileURL, QUrl::fromLocalFile(preview)},
                      {Keys::songTitle, "Hit"},
                      {Keys::songArtist, "Band"},
                      {Keys::songAlbum, "Record"},
                      {Keys::albumArtworkImage, artwork},
                      {Keys::songPurchaseInfo, purchase},
                      {Keys::isPreviewTrack, true},
                      // The catalogue's nominal 30 seconds start at 0: the preview is copied whole.
                      {Keys::timeRange, QVariant::fromValue(MediaTimeRange{MediaTime::zero(), MediaTime(30, 1)})}};
  request.insert(Keys::metadata, SBSongImporter::metadataForRequest(request));
  SBSongImporter importer(SBSongImporter::guideSongFiles());

  const ImportResult result = runImport(importer, request);

  ASSERT_TRUE(result.record);
  // Equal bytes mean that the sound was not encoded again, even though the range's 30 s go beyond
  // the end of the two-second file.
  EXPECT_EQ(fileBytes(shared("SBSongAudio.m4a")), fileBytes(preview));
  EXPECT_EQ(result.record->value(Keys::isPreviewTrack), true);
  EXPECT_EQ(result.record->value(Keys::songPurchaseInfo), purchase);
  EXPECT_EQ(result.record->value(Keys::songAlbum), "Record");
  EXPECT_EQ(result.record->value(Keys::songAlbumArtURL).toUrl(), QUrl::fromLocalFile(shared("SBSongThumb.png")));
  const QImage kept(shared("SBSongThumb.png"));
  ASSERT_FALSE(kept.isNull());
  // The artwork has a single colour, so one pixel in the middle is enough to recognise it.
  EXPECT_EQ(kept.pixelColor(50, 50), QColor(Qt::blue));
}

TEST_F(SBSongImporterTest, ALibrarySongBecomesM4AThenCAFWithItsTagsArtworkAndTheSameAlbumsPurchaseRecord) {
  // The album tag decides between the two answers below, so it has to equal the album of the
  // second store item.
  const auto item = librarySong({{"title", "Hit"}, {"artist", "Band"}, {"album", "Album second"}});
  ASSERT_TRUE(item.assetURL.isLocalFile());
  // The store answers another album first; the library album's item is second.
  server.serve("/search", searchAnswer({storeItem("first", base()), storeItem("second", base())}));
  SBSongImporter importer(SBSongImporter::guideSongFiles());

  const ImportResult result = runImport(importer, libraryRequest(item));

  ASSERT_TRUE(result.record) << result.error->description().toStdString();
  // The search term is artist, title and album in that order, joined by spaces.
  EXPECT_EQ(server.lastParameter("/search", "term"), "Band Hit Album second");
  EXPECT_EQ(result.record->value(Keys::songPurchaseInfo).toMap().value("trackName"), "second");
  EXPECT_EQ(result.record->value(Keys::isPreviewTrack), false);
  EXPECT_EQ(result.record->value(Keys::songTitle), "Hit");
  EXPECT_EQ(result.record->value(Keys::songArtist), "Band");
  EXPECT_EQ(result.record->value(Keys::songAlbum), "Album second");
  EXPECT_EQ(result.record->value(Keys::songDataURL).toUrl(), QUrl::fromLocalFile(shared("SBSongAudio.caf")));
  // The exported M4A stays next to the CAF made from it, although the record points to the CAF
  // alone.
  EXPECT_EQ(shareFolderFiles(), (QStringList{"SBSongAudio.caf", "SBSongAudio.m4a", "SBSongThumb.png"}));

  // Both files have to hold the same sound. Frames are divided by each file's own rate, so the
  // length in seconds can be compared even if the rates differ.
  for (const QString name : {"SBSongAudio.m4a", "SBSongAudio.caf"}) {
    const testsupport::AudioFile sound = testsupport::readAudioFile(shared(name));
    ASSERT_EQ(sound.signal.channelCount(), 2) << name.toStdString();
    EXPECT_NEAR(sound.signal.frames() / sound.sampleRate, 1.5, 0.1) << name.toStdString();
    EXPECT_NEAR(testsupport::measuredFrequency(sound.signal.channels[0], sound.sampleRate), 440, 3)
        << name.toStdString();
  }
  const QImage artwork(shared("SBSongThumb.png"));
  // The 640 x 640 cover is stored at half its width and height.
  EXPECT_EQ(artwork.size(), QSize(320, 320));
  EXPECT_EQ(artwork.pixelColor(160, 160), QColor(Qt::red));
}

// With the background-audio screen's names: an M4A export, no conversion.
TEST_F(SBSongImporterTest, TheCatalogueIsAskedOnlyForASongWithTitleArtistAndAlbumAndNoPurchaseRecord) {
  // Here lookups is the number of searches the case may add, and purchased tells whether the
  // record ends up with a purchase record, either found or brought along by the request.
  struct Case {
    const char* name;
    QString title, artist, album;
    QVariantMap purchase;
    QByteArray answer;
    int lookups;
    bool purchased;
  };
  const QVariantMap known{{"trackName", "Known"}};
  const QByteArray twoItems = searchAnswer({storeItem("first", base()), storeItem("second", base())});
  // An empty answer and one that is not JSON have the same outcome: one search, no purchase
  // record, and an import that still succeeds. With two items and no matching album, the first
  // item is taken.
  const std::vector<Case> cases{
      {"no title", "", "Band", "A", {}, twoItems, 0, false},
      {"no album", "Hit", "Band", "", {}, twoItems, 0, false},
      {"no album match: the first item", "Hit", "Band", "A", {}, twoItems, 1, true},
      {"purchase record already there", "Hit", "Band", "A", known, twoItems, 0, true},
      {"no result", "Hit", "Band", "A", {}, searchAnswer({}), 1, false},
      {"failed lookup", "Hit", "Band", "A", {}, "not json", 1, false},
  };
  // The file is written once and without tags; each case then sets title, artist and album on the
  // item.
  platform::photos::MusicItem item = librarySong({});
  // The middle name is the one for the converted file. Left empty, it makes the M4A the final
  // song.
  const SBSongImporter::FileNames names{"SBBackgroundAudio.m4a", {}, "SBBackgroundThumb.png"};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Files of the case before are removed, or they could satisfy the folder check at the end of
    // this one.
    for (const QString& file : shareFolderFiles()) QFile::remove(shared(file));
    server.serve("/search", test.answer);
    // The server keeps counting across the cases, so each case is judged by the difference.
    const int before = server.requestCount("/search");
    item.title = test.title;
    item.artist = test.artist;
    item.albumTitle = test.album;
    QVariantMap request = libraryRequest(item);
    // The purchase record is added after libraryRequest() has made the metadata, so the metadata
    // is made again to include it.
    if (!test.purchase.isEmpty()) {
      request.insert(Keys::songPurchaseInfo, test.purchase);
      request.insert(Keys::metadata, SBSongImporter::metadataForRequest(request));
    }
    SBSongImporter importer(names);

    const ImportResult result = runImport(importer, request);

    ASSERT_TRUE(result.record) << result.error->description().toStdString();
    EXPECT_EQ(server.requestCount("/search") - before, test.lookups);
    EXPECT_EQ(result.record->contains(Keys::songPurchaseInfo), test.purchased);
    // Only a record found by searching has to be the first item; for the one brought along, its
    // presence is all that is checked.
    if (test.lookups > 0 && test.purchased) {
      EXPECT_EQ(result.record->value(Keys::songPurchaseInfo).toMap().value("trackName"), "first");
    }
    // Without a purchase record in the request, the preview mark appears in the result only when
    // the search has found one.
    if (test.purchase.isEmpty()) {
      EXPECT_EQ(result.record->contains(Keys::isPreviewTrack), test.purchased);
    }
    EXPECT_EQ(result.record->value(Keys::songDataURL).toUrl(), QUrl::fromLocalFile(shared("SBBackgroundAudio.m4a")));
    EXPECT_EQ(shareFolderFiles(), (QStringList{"SBBackgroundAudio.m4a", "SBBackgroundThumb.png"}));
  }
}

TEST_F(SBSongImporterTest, AFailedImportKeepsThePreviousSongsFilesAsTheyWere) {
  // The contents need not be real sound or pictures, because the importer only has to leave these
  // bytes alone.
  const QMap<QString, QByteArray> previous{
      {"SBSongAudio.m4a", "previous m4a"}, {"SBSongAudio.caf", "previous caf"}, {"SBSongThumb.png", "previous png"}};
  // A library file that holds no sound: its export fails after the artwork is ready.
  const QString damaged = QDir(platform::photos::MusicLibrary::folder()).filePath("Damaged.m4a");
  testsupport::writeBytes(damaged, QByteArray(4096, 'x'));
  platform::photos::MusicItem damagedItem;
  damagedItem.assetURL = QUrl::fromLocalFile(damaged);
  damagedItem.title = "Damaged";
  damagedItem.artwork = QImage(64, 64, QImage::Format_RGB32);
  damagedItem.artwork.fill(Qt::green);
  QVariantMap missing = filesRequest(QDir(home.path()).filePath("gone.mp3"));
  // The request carries a picture although its song is gone, so the test would notice a thumbnail
  // replaced before the song is known to exist.
  missing[Keys::metadata] = QVariantMap{{Keys::albumArt, songstest::pngBytes({8, 8}, Qt::green)}};
  const QString tone = QDir(home.path()).filePath("tone.wav");
  testsupport::writeAudioFile(tone, testsupport::sine(440, 0.5, 1.0, importTestRate), importTestRate);
  QVariantMap pastTheEnd = filesRequest(tone);
  // The range starts at 2 s, but the tone lasts only 1 s.
  pastTheEnd[Keys::timeRange] = QVariant::fromValue(MediaTimeRange{MediaTime(2, 1), MediaTime(1, 1)});

  const QString folder = QDir(home.path()).filePath("folder.mp3");
  // The folder exists under the name of a song, so the source is there but cannot be copied as a
  // file. That is why CopyFailed is expected and not NoSourceFile.
  ASSERT_TRUE(QDir().mkpath(folder));

  const std::vector<std::tuple<const char*, QVariantMap, SBSongImportErrorCode>> cases{
      {"copy of a folder", filesRequest(folder), SBSongImportErrorCode::CopyFailed},
      {"export of a damaged library file", libraryRequest(damagedItem), SBSongImportErrorCode::ExportFailed},
      {"copy of a file that is gone", missing, SBSongImportErrorCode::NoSourceFile},
      {"start after the song's end", pastTheEnd, SBSongImportErrorCode::BadTimeRange},
  };
  for (const auto& [name, request, code] : cases) {
    SCOPED_TRACE(name);
    // The earlier files are written anew for each case, so damage done in one case cannot affect
    // the next.
    for (auto file = previous.begin(); file != previous.end(); ++file)
      testsupport::writeBytes(shared(file.key()), *file);
    SBSongImporter importer(SBSongImporter::guideSongFiles());

    const ImportResult result = runImport(importer, request);

    EXPECT_FALSE(result.record);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->domain, songImportErrorDomain);
    EXPECT_EQ(result.error->code, int(code));
    // Both lists are sorted by name, the keys because QMap keeps them in order, so an extra file
    // would show as well as a lost one.
    EXPECT_EQ(shareFolderFiles(), previous.keys());
    for (auto file = previous.begin(); file != previous.end(); ++file)
      EXPECT_EQ(fileBytes(shared(file.key())), *file) << file.key().toStdString();
    EXPECT_FALSE(importer.isImporting()) << "the next song can be imported";
  }
}

TEST_F(SBSongImporterTest, ASecondImportIsRefusedWhileOneRuns) {
  const auto item = librarySong({{"title", "Hit"}});
  const QString mp3 = QDir(home.path()).filePath("other.mp3");
  testsupport::writeMp3File(mp3, 0.5);
  SBSongImporter importer(SBSongImporter::guideSongFiles());
  int completions = 0;

  // A library song goes first because it has to be exported, and the loop does not run between the
  // two calls, so the first import is still under way when the second is asked for.
  ASSERT_TRUE(importer.importSong(libraryRequest(item), [&](const auto&, const auto&) { ++completions; }));
  EXPECT_FALSE(importer.importSong(filesRequest(mp3), [&](const auto&, const auto&) { ++completions; }));
  EXPECT_TRUE(importer.isImporting());
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return completions > 0; }));
  // Both completions raise the same counter. This wait gives a call from the refused import time
  // to appear.
  testsupport::runLoopFor(0.1);

  EXPECT_EQ(completions, 1);
  // The kept file must not be the MP3 of the refused request.
  EXPECT_NE(fileBytes(shared("SBSongAudio.m4a")), fileBytes(mp3));
  EXPECT_TRUE(runImport(importer, filesRequest(mp3)).record) << "accepted once the first has ended";
}

TEST_F(SBSongImporterTest, AnImporterDestroyedMidwayLeavesNoFilesAndCallsNoOne) {
  const auto item = librarySong({{"title", "Hit"}});
  bool called = false;
  {
    // The inner block sets the moment of destruction: the importer goes at its end, while called
    // lives on to record a late completion.
    SBSongImporter importer(SBSongImporter::guideSongFiles());
    ASSERT_TRUE(importer.importSong(libraryRequest(item), [&](const auto&, const auto&) { called = true; }));
    // A short run of the loop lets the import get under way, so that the importer is destroyed in
    // the middle of its work.
    testsupport::runLoopFor(0.01);
  }
  // Work that outlived the importer would have a full second to call back or to write a file.
  testsupport::runLoopFor(1.0);
  EXPECT_FALSE(called);
  EXPECT_EQ(shareFolderFiles(), QStringList{});
}

TEST_F(SBSongImporterTest, ATimeRangeStartsTheSongWhereItBegins) {
  // 440 Hz for two seconds, then 880 Hz for two.
  testsupport::Signal source = testsupport::sine(440, 0.5, 2.0, importTestRate);
  const testsupport::Signal later = testsupport::sine(880, 0.5, 2.0, importTestRate);
  // The second tone is added to each channel, which keeps the channels equally long at 176400
  // frames, or four seconds.
  for (int channel = 0; channel < source.channelCount(); ++channel)
    source.channels[channel].insert(source.channels[channel].end(), later.channels[channel].begin(),
                                    later.channels[channel].end());
  const QString wav = QDir(home.path()).filePath("two tones.wav");
  testsupport::writeAudioFile(wav, source, importTestRate);
  QVariantMap request = filesRequest(wav);
  // Start and duration are both 2 s, so only the 880 Hz half is asked for.
  request.insert(Keys::timeRange, QVariant::fromValue(MediaTimeRange{MediaTime(2, 1), MediaTime(2, 1)}));
  SBSongImporter importer(SBSongImporter::guideSongFiles());

  const ImportResult result = runImport(importer, request);

  ASSERT_TRUE(result.record) << result.error->description().toStdString();
  const testsupport::AudioFile kept = testsupport::readAudioFile(shared("SBSongAudio.m4a"));
  ASSERT_GT(kept.sampleRate, 0);
  EXPECT_NEAR(kept.signal.frames() / kept.sampleRate, 2.0, 0.1);
  // At 44100 frames per second this is 11025 frames, and the offset quarter / 4 used below is 2756
  // frames, about 0.06 s.
  const int quarter = int(kept.sampleRate / 4);
  // Past the encoder's first block, the sound is the later tone from the start.
  EXPECT_NEAR(testsupport::measuredFrequency(kept.signal.channels[0], kept.sampleRate, quarter / 4, quarter), 880, 5);
  // A half-scale sine has a level of about -9 dB, so -12 leaves 3 dB for the encoder while silence
  // at the start would fail.
  EXPECT_GT(testsupport::rmsDb(kept.signal.channels[0], quarter / 4, quarter), -12);
}

TEST_F(SBSongImporterTest, TheKeptFileItselfCanBeImportedAgain) {
  // Source and target are the same file here, so clearing the target before the copy would destroy
  // the song.
  const QString kept = shared("SBSongAudio.m4a");
  testsupport::writeMp3File(kept, 0.5);
  const QByteArray before = fileBytes(kept);
  SBSongImporter importer(SBSongImporter::guideSongFiles());

  EXPECT_TRUE(runImport(importer, filesRequest(kept)).record);
  EXPECT_EQ(fileBytes(kept), before);
}

}  // namespace
