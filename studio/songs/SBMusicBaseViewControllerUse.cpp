// Taking a song: Use (download and hand on), tag mode, Buy and the library check after it.
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/media/MediaTime.h"
#include "platform/photos/MusicLibrary.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/songs/Logging.h"
#include "studio/songs/SBMusicAudioPlayer.h"
#include "studio/songs/SBMusicBaseViewController.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "studio/songs/SBMusicSongResultControlCell.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QSaveFile>

using platform::media::MediaTime;
using platform::media::MediaTimeRange;
using SBMusicSongDictionary::insertValue;
namespace Keys = SBMusicSongKeys;

namespace {

// Ticks per second of the preview range, one for each nanosecond. A 30 second preview is
// 30000000000 ticks, more than 32 bits hold, so the product is kept in a qint64.
constexpr int timeRangeScale = 1000000000;

// The part of a request that Use and tag mode share, built from catalogue data alone. It names no
// local file and no time range; showSongWithURL adds those, while a tag goes out without them.
QVariantMap describedSong(const QXiTunesMusicMedia& media) {
  QVariantMap song;
  insertValue(song, Keys::infoDictionaryType, Keys::mediaAssetInfo);
  insertValue(song, Keys::assetDate, QDateTime::currentDateTimeUtc());
  insertValue(song, Keys::songTitle, media.displayTitle());
  insertValue(song, Keys::songArtist, media.artistName());
  insertValue(song, Keys::songAlbum, media.collectionName());
  insertValue(song, Keys::songPurchaseInfo, media.songPurchaseDictionary());
  insertValue(song, Keys::isPreviewTrack, true);
  // Keeps what follows the last slash: "song/123" gives "123", and an identifier without a slash
  // is taken whole.
  insertValue(song, Keys::iTunesSongID, media.identifier().section(QLatin1Char('/'), -1));
  return song;
}

// The range starts at zero and covers the whole media duration; the conversion to qint64 drops any
// fraction of a tick.
QVariant previewTimeRange(const QXiTunesMusicMedia& media) {
  const auto length = qint64(media.duration() * timeRangeScale);
  return QVariant::fromValue(MediaTimeRange{MediaTime(0, timeRangeScale), MediaTime(length, timeRangeScale)});
}

// The name is fixed, so each song taken replaces the one before it at the same path. The result is
// empty when there is no caches folder or it cannot be made, and the caller must test for that.
QUrl useFileURL() {
  const QString folder = platform::foundation::StandardPaths::caches();
  if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
  return QUrl::fromLocalFile(QDir(folder).filePath(SBMusicBaseViewController::useFileName));
}

// QSaveFile writes to a temporary file and puts it in place only on commit. If opening fails or
// the write comes up short, commit is not reached and the earlier file at that path stays as it
// was.
bool musicBaseViewControllerUseWriteAtomically(const QUrl& file, const QByteArray& data) {
  QSaveFile out(file.toLocalFile());
  return out.open(QIODevice::WriteOnly) && out.write(data) == data.size() && out.commit();
}

}  // namespace

void SBMusicBaseViewController::didPressSearchSongUseButton() {
  // While one song is loading a further press does nothing, so two downloads cannot compete for
  // the single file and the single request member.
  if (isLoadingSongDBMedia || selectedSearchSongIndex == noSelection) return;
  // There may be no cell of this type for the row; the cast then gives null and only the reset of
  // its play state is skipped, not the use itself.
  if (auto* row = dynamic_cast<SBMusicSongResultControlCell*>(
          musicSearchTableView->cellForRow({int(selectedSearchSongIndex), 1}))) {
    showPlayState(*row, false, false);
  }
  // An index beyond the results yields a null pointer, which handleUsePreviewWithMedia ignores.
  handleUsePreviewWithMedia(songSearchResultArray.value(selectedSearchSongIndex));
}

// Tag mode branches off before anything is fetched. Otherwise the audio comes from the cache or
// from a download, is written to the shared file, and both routes meet in showSongWithURL.
void SBMusicBaseViewController::handleUsePreviewWithMedia(const std::shared_ptr<QXiTunesMusicMedia>& media) {
  if (!media) return;
  if (isInTagMode_) {
    handleTagSelection(media);
    return;
  }
  isPlaying_ = false;
  if (currentAudioPlayer) currentAudioPlayer->pause();
  const QString key = useCacheKeyPrefix + media->streamURL().toString();
  const QUrl file = useFileURL();
  if (file.isEmpty()) return;
  showProgressViewWithMessage(
      platform::foundation::Localization::localizedString(QStringLiteral("Retrieving Song...")));
  // The cached bytes are written out again because the file may hold another song by now. If that
  // write fails, control falls through to a fresh download.
  if (const auto cached = useCache().dataForURL(key);
      cached && musicBaseViewControllerUseWriteAtomically(file, *cached)) {
    showSongWithURL(file, media);
    return;
  }
  // Set before the request starts and cleared by its final callback, whether it succeeded or
  // failed; until then the Use button handler returns early.
  isLoadingSongDBMedia = true;
  mediaLoadSongRequest = itunesMusicManager.loadMedia(
      *media, [this, media, key, file](const QVariant& data, const QString&, double progress) {
        // Reports below 1 are only steps on the way; the data is looked at once, at the end.
        if (progress < 1) return;
        isLoadingSongDBMedia = false;
        mediaLoadSongRequest.reset();
        // Invalid data and a failed write are handled alike, with the loading alert. The cache is
        // filled only after the file has been written.
        if (data.isValid() && musicBaseViewControllerUseWriteAtomically(file, data.toByteArray())) {
          useCache().storeData(data.toByteArray(), key);
          showSongWithURL(file, media);
          return;
        }
        hideProgressView();
        showLoadingAlert();
      });
}

// Expects the audio to be in the file already. The Use notification is posted from the artwork
// callback, so listeners get the audio location and the image in one request.
void SBMusicBaseViewController::showSongWithURL(const QUrl& file, const std::shared_ptr<QXiTunesMusicMedia>& media) {
  if (!media) return;
  // The artwork wait keeps the screen until the song has gone out, also when it closes.
  const auto screen = std::static_pointer_cast<SBMusicBaseViewController>(shared_from_this());
  itunesMusicManager.loadLargeArtworkWithMedia(
      *media, [screen, file, media](const QVariant& image, const QString&, double progress) {
        if (progress < 1) return;
        QVariantMap song = describedSong(*media);
        insertValue(song, Keys::fileURL, file);
        insertValue(song, Keys::fileSize, 0);
        insertValue(song, Keys::albumArtworkImage, image);
        insertValue(song, Keys::timeRange, previewTimeRange(*media));
        insertValue(song, Keys::iTunesStreamURL, media->streamURL());
        screen->hideProgressView();
        SBMusicSongDictionary::post(SBMusicDidRequestUseNotification, screen.get(), song);
      });
}

// Hands over the description without downloading audio. A completedTag_ callback takes the place
// of the notification, and only that route also dismisses the picker.
void SBMusicBaseViewController::handleTagSelection(const std::shared_ptr<QXiTunesMusicMedia>& media) {
  isPlaying_ = false;
  if (currentAudioPlayer) currentAudioPlayer->pause();
  const QVariantMap tag = describedSong(*media);
  if (!completedTag_) {
    SBMusicSongDictionary::post(SBMusicDidRequestTagNotification, this, tag);
    return;
  }
  // The callback runs before the dismissal starts, so its receiver has the tag while the picker is
  // still presented.
  completedTag_(tag, false);
  if (auto* navigation = navigationController()) {
    if (auto* presenter = navigation->presentingViewController()) presenter->dismiss(true);
  }
}

void SBMusicBaseViewController::handleBuyMedia(const std::shared_ptr<QXiTunesMusicMedia>& media) {
  if (!media) return;
  const QUrl store = media->itunesURL();
  QString link = store.toString();
  if (link.isEmpty()) return;
  // The parameter must join an existing query correctly: "/album?i=5" becomes
  // "/album?i=5&app=itunes", and "/album" becomes "/album?app=itunes".
  link += store.hasQuery() ? QStringLiteral("&app=itunes") : QStringLiteral("?app=itunes");
  const SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  // Both hosts must be set. QString::replace with an empty search text would insert the new host
  // between all characters, and an empty replacement would leave the link without a host.
  if (!settings.musicStoreWebHost().isEmpty() && !settings.musicStoreRedirectHost().isEmpty()) {
    link.replace(settings.musicStoreWebHost(), settings.musicStoreRedirectHost());
  }
  platform::ui::Application& application = platform::ui::Application::shared();
  const QUrl url(link);
  if (!application.canOpenURL(url)) return;
  // Remembers the trip to the store, so that applicationWillForeground knows to look for the song
  // in the library on return. It is set only when the link can be opened.
  didPressBuyMusic = true;
  application.openURL(url);
}

// Both flags are needed: the app must really have been in the background, and Buy must have sent
// the user away. The background flag is cleared even when no purchase was tried.
void SBMusicBaseViewController::applicationWillForeground(const platform::foundation::Notification&) {
  if (!appBackgrounded) return;
  appBackgrounded = false;
  if (!didPressBuyMusic) return;
  platform::foundation::DispatchQueue::main().async(
      [this, alive = std::weak_ptr<platform::ui::ViewController>(weak_from_this())] {
        // The check runs in a later turn of the main queue, when the screen may already be gone;
        // the weak pointer is tested before any member is touched.
        if (!alive.lock()) return;
        if (const auto song = songForStoreCheck()) handleSongiTunesDBCheckWithMedia(song);
      });
}

std::shared_ptr<QXiTunesMusicMedia> SBMusicBaseViewController::songForStoreCheck() const {
  if (selectedSearchSongIndex != noSelection && !songSearchResultArray.isEmpty()) {
    return songSearchResultArray.value(selectedSearchSongIndex);
  }
  return nullptr;
}

// Searches by artist, album and title together and, on a match, posts the user's own library copy
// as a Use request in place of the preview.
void SBMusicBaseViewController::handleSongiTunesDBCheckWithMedia(const std::shared_ptr<QXiTunesMusicMedia>& media) {
  // One look per visit to the store, and only for a song with a title: an empty
  // query would match a library that happens to hold a single song.
  didPressBuyMusic = false;
  if (!media || media->trackName().isEmpty()) return;
  const auto found =
      platform::photos::MusicLibrary::items({media->artistName(), media->collectionName(), media->trackName()});
  // No match means the song was not bought or has not arrived, and several leave open which one is
  // meant; in both cases nothing is posted.
  if (found.size() != 1) return;
  const platform::photos::MusicItem& item = found.front();
  QVariantMap song;
  insertValue(song, Keys::infoDictionaryType, Keys::mediaAssetInfo);
  insertValue(song, Keys::assetDate, QDateTime::currentDateTimeUtc());
  insertValue(song, Keys::fileURL, item.assetURL);
  insertValue(song, Keys::fileSize, 0);
  insertValue(song, Keys::songPurchaseInfo, media->songPurchaseDictionary());
  insertValue(song, Keys::timeRange, previewTimeRange(*media));
  insertValue(song, Keys::uiApplePicked, true);
  insertValue(song, Keys::musicMPItem, QVariant::fromValue(item));
  SBMusicSongDictionary::post(SBMusicDidRequestUseNotification, this, song);
}
