// Selecting a song of a list, fetching and playing its preview, play, pause and seek.
#include "platform/foundation/Localization.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/songs/Logging.h"
#include "studio/songs/SBMusicAudioPlayer.h"
#include "studio/songs/SBMusicBaseViewController.h"
#include "studio/songs/SBMusicImageView.h"
#include "studio/songs/SBMusicResultCell.h"
#include "studio/songs/SBMusicResultControlButton.h"
#include "studio/songs/SBMusicSongResultControlCell.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

using platform::foundation::Localization::localizedString;
using platform::ui::IndexPath;

namespace {

constexpr double overlayFade = 0.2;
constexpr double reportInterval = 1;

// The file a preview is played from: in the caches folder, named by the MD5 of the
// preview's address, so no part of a remote address ever names a local file.
QUrl previewFileURL(const QXiTunesMusicMedia& media) {
  // Returns an empty URL if there is no caches folder or it can't be made; playSongForIndexPath
  // stops on that. mkpath also succeeds when the folder already exists.
  const QString folder = platform::foundation::StandardPaths::caches();
  if (folder.isEmpty() || !QDir().mkpath(folder)) return {};
  return QUrl::fromLocalFile(QDir(folder).filePath(SBCacheTable::keyForURL(media.streamURL().toString())));
}

// QSaveFile writes to a temporary file and puts it in place only on commit. A short write or a
// failed commit returns false and leaves no half-written preview under the final name.
bool writeAtomically(const QUrl& file, const QByteArray& data) {
  QSaveFile out(file.toLocalFile());
  if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
    qCWarning(lcSongs) << "cannot write" << file;
    return false;
  }
  return true;
}

// Time left with a minus sign: 75 seconds reads "-01:15".
QString remaining(double seconds) {
  return QStringLiteral("-%1").arg(SBMusicBaseViewController::convertTimeInterval(seconds));
}

}  // namespace

// The picture shows what a tap will do, so a playing song gets the pause image. Without `speaks`
// the button's accessibility label isn't touched.
void SBMusicBaseViewController::showPlayState(SBMusicSongResultControlCell& cell, bool playing, bool speaks) const {
  cell.playControlButton().setImage(
      sbBundleImage(playing ? QStringLiteral("FindMusicPause") : QStringLiteral("FindMusicPlay")));
  if (speaks) {
    cell.playControlButton().setAccessibilityLabel(
        localizedString(playing ? QStringLiteral("Pause music") : QStringLiteral("Preview music")));
  }
}

void SBMusicBaseViewController::deletePreviewFile() {
  // Only the regular file this screen wrote is ever removed.
  const QFileInfo file(fileDataURL.toLocalFile());
  const QString folder = QDir(platform::foundation::StandardPaths::caches()).canonicalPath();
  // isFile() follows links, so links are ruled out separately. For a file, canonicalPath() is the
  // folder it lies in, so the file must sit directly in the caches folder and not deeper.
  if (fileDataURL.isLocalFile() && file.isFile() && !file.isSymLink() && file.canonicalPath() == folder) {
    QFile::remove(file.filePath());
  }
  fileDataURL.clear();
}

// Closes the open song in a fixed order: the selection goes first, so that the reload at the end
// no longer counts its control row. With nothing selected, the player and the download are still
// stopped but the table isn't reloaded.
void SBMusicBaseViewController::stopPreview(SongList list) {
  // Kept because the row's spinner is found through the old index, which the next line overwrites.
  const qint64 previous = *list.selected;
  *list.selected = noSelection;
  isPlaying_ = false;
  // The report block holds a control row, so it is taken off before the player is let go.
  if (currentAudioPlayer) currentAudioPlayer->removeProgressInterval();
  currentAudioPlayer.reset();
  cancelRequest(mediaLoadRequest);
  if (previous == noSelection || !list.table) return;
  // The cast gives null when the table has no such row to hand, for instance off screen; then
  // there is no spinner to stop.
  if (auto* row = dynamic_cast<SBMusicResultCell*>(list.table->cellForRow({int(previous), 0}))) {
    row->songDownloadActivity().stopAnimating();
  }
  list.table->reloadData();
  // Lays out at once, so a caller that goes on to look up rows, as playSongForIndexPath does,
  // finds the table without the old control row.
  list.table->layoutIfNeeded();
}

void SBMusicBaseViewController::playSongForIndexPath(SongList list, int section) {
  // Ignores a tap while another song is being checked, on the song already open, or outside the
  // list. Tapping the open song therefore doesn't restart its preview.
  if (isCheckingSongDB || section == *list.selected || section < 0 || section >= list.items->size()) return;
  // A copy of the shared pointer, so the song stays alive even if stopping the old preview or a
  // callback changes the list.
  const std::shared_ptr<QXiTunesMusicMedia> media = list.items->at(section);
  isAvailableForUse = false;
  isLoadingMedia = true;
  // Must come before fileDataURL is given the new song's file, since it deletes whatever that
  // member names.
  deletePreviewFile();
  stopPreview(list);

  auto* row = dynamic_cast<SBMusicResultCell*>(list.table->cellForRow({section, 0}));
  if (row) row->songDownloadActivity().startAnimating();
  // Set before the call because the callback clears it. Set afterwards, it would stay true if the
  // answer came during the call, and further taps would be ignored.
  isCheckingSongDB = true;
  mediaCheckDBRequest =
      itunesMusicManager.hasMedia(*media, [this, list, section](const QString&, bool available, const auto& error) {
        isCheckingSongDB = false;
        if (error) {
          showLoadingAlert();
          return;
        }
        isAvailableForUse = available;
        *list.selected = section;
        list.table->reloadData();
        list.table->layoutIfNeeded();
        const auto visible = list.table->indexPathsForVisibleRows();
        // The control row opens below its song, so for the last visible section it may fall under
        // the edge. Only then is the table scrolled: to the top when the height is compact, else
        // to the middle.
        if (!visible.empty() && visible.back().section == section) {
          const bool compact = traitCollection().verticalSizeClass == platform::ui::SizeClass::Compact;
          list.table->scrollToRow(
              {section, 0},
              compact ? platform::ui::TableView::ScrollPosition::Top : platform::ui::TableView::ScrollPosition::Middle,
              true);
        }
      });
  // The callback above sets the selection, so the preview is fetched only if the check has already
  // succeeded by now. After an error the index is still noSelection and the method ends here.
  if (*list.selected != section) return;

  const QUrl file = previewFileURL(*media);
  if (file.isEmpty()) return;
  const QString key = media->streamURL().toString();
  // Looks the row up again on each call, because the reload may have given the song another cell
  // than the one whose spinner was started.
  const auto stopSpinner = [list, section] {
    if (auto* cell = dynamic_cast<SBMusicResultCell*>(list.table->cellForRow({section, 0}))) {
      cell->songDownloadActivity().stopAnimating();
    }
  };
  // A cached preview needs no request, but it is still written to a file, since the player takes a
  // file address.
  if (const auto cached = soundCache().dataForURL(key)) {
    isLoadingMedia = false;
    fileDataURL = file;
    if (writeAtomically(file, *cached)) createAudioPlayerWithURL(list, file);
    stopSpinner();
    return;
  }
  mediaLoadRequest = itunesMusicManager.loadPreviewMedia(
      *media, [this, list, file, key, stopSpinner](const QVariant& data, const QString&, double progress) {
        if (progress < 1) return;
        isLoadingMedia = false;
        stopSpinner();
        // An invalid QVariant means the download failed. Otherwise the data is cached under the
        // stream address, the same key looked up above, so the next tap on this song can skip the
        // download.
        if (data.isValid()) {
          fileDataURL = file;
          soundCache().storeData(data.toByteArray(), key);
          if (writeAtomically(file, data.toByteArray())) createAudioPlayerWithURL(list, file);
        } else {
          showLoadingAlert();
        }
        mediaLoadRequest.reset();
      });
}

void SBMusicBaseViewController::createAudioPlayerWithURL(SongList list, const QUrl& file) {
  currentAudioPlayer = std::make_shared<SBMusicAudioPlayer>(file);
  // Looks for the control row of the selected song, so the selection and the reload must come
  // before this call.
  auto* cell = dynamic_cast<SBMusicSongResultControlCell*>(list.table->cellForRow({int(*list.selected), 1}));
  // A row off screen gets its report when it is shown again; play starts the preview then.
  if (!cell) return;
  const auto row = std::static_pointer_cast<SBMusicSongResultControlCell>(cell->shared_from_this());
  currentAudioPlayer->performBlockWhenAssetLoaded([this, list, row](bool loaded) {
    // A file that cannot be played leaves the row as after a failed download.
    if (!loaded) {
      showLoadingAlert();
      return;
    }
    showPlayState(*row, true, list.speaksPlayState);
    platform::ui::View& overlay = row->disableView();
    // Once faded out, the overlay is hidden and its alpha put back to 1. controlCell only unhides
    // it, and without the reset a reused cell would show it invisible.
    platform::ui::View::animate(
        overlayFade, [&overlay] { overlay.setAlpha(0); },
        [overlay = std::static_pointer_cast<platform::ui::View>(overlay.shared_from_this())](bool) {
          overlay->setHidden(true);
          overlay->setAlpha(1);
        });
    row->timeSlider().setValue(0);
    row->timeSlider().setAccessibilityValue(accessibilityLabelForTimeString(convertTimeInterval(0)));
    // The length is read inside this callback, after the file has loaded; until then controlCell
    // gives the slider a maximum of 1.
    row->timeSlider().setMaximumValue(currentAudioPlayer->duration());
    isPlaying_ = true;
    currentAudioPlayer->play();
    installProgressReport(list, *row);
  });
}

void SBMusicBaseViewController::installProgressReport(SongList list, SBMusicSongResultControlCell& cell) {
  const auto row = std::static_pointer_cast<SBMusicSongResultControlCell>(cell.shared_from_this());
  // The player holds this block, so a strong reference back to it would keep the player alive for
  // good. The weak screen reference stops a late report from touching a screen that is gone.
  const std::weak_ptr<SBMusicAudioPlayer> weakPlayer = currentAudioPlayer;
  const std::weak_ptr<platform::ui::ViewController> weakScreen = weak_from_this();
  currentAudioPlayer->setNotificationInterval(reportInterval, [this, list, row, weakPlayer, weakScreen](double) {
    const auto player = weakPlayer.lock();
    if (!player || !weakScreen.lock()) return;
    row->timeSlider().setValue(player->progressTime());
    // At the end the player is paused and rewound, so the next press on play starts from the
    // beginning. The texts below are computed after that.
    if (player->progressTime() >= player->duration()) {
      isPlaying_ = false;
      showPlayState(*row, false, list.speaksPlayState);
      player->pause();
      player->seekToProgressTime(0);
    }
    row->timeSlider().setAccessibilityValue(
        accessibilityLabelForTimeString(convertTimeInterval(row->timeSlider().value())));
    // With a duration of 30 and a progress of 12 this reads "-00:18".
    row->durationLabel().setText(remaining(player->duration() - player->progressTime()));
  });
}

void SBMusicBaseViewController::didPressSongPlayButton(SongList list) {
  if (isLoadingMedia || !currentAudioPlayer) return;
  auto* row = dynamic_cast<SBMusicSongResultControlCell*>(list.table->cellForRow({int(*list.selected), 1}));
  isPlaying_ = !isPlaying_;
  if (isPlaying_) {
    currentAudioPlayer->play();
  } else {
    currentAudioPlayer->pause();
  }
  // A row that isn't found needs no update here: controlCell sets the picture from isPlaying_ when
  // it is next filled.
  if (row) showPlayState(*row, isPlaying_, list.speaksPlayState);
}

void SBMusicBaseViewController::didSeek(platform::ui::Slider& slider) {
  if (!currentAudioPlayer || mediaLoadRequest) return;
  // Seeks go to whole seconds: 12.7 becomes 12. If the player already stands there, nothing is
  // done, which spares it repeated seeks during a slow drag.
  const double second = std::floor(slider.value());
  if (second == currentAudioPlayer->progressTime()) return;
  // Playback is held while the thumb moves; didSeekFinish starts it again on release.
  currentAudioPlayer->pause();
  currentAudioPlayer->seekToProgressTime(second);
}

void SBMusicBaseViewController::didSeekFinish() {
  if (currentAudioPlayer && !mediaLoadRequest) currentAudioPlayer->play();
}

void SBMusicBaseViewController::showLoadingAlert() {
  showAlertControllerOKWithTitle(searchAlertTitle(),
                                 localizedString(QStringLiteral("Error loading song, please try again later")));
}

// Rows

std::shared_ptr<platform::ui::TableViewCell> SBMusicBaseViewController::songCell(SongList list, int section,
                                                                                 const QString& identifier) {
  auto cell = std::dynamic_pointer_cast<SBMusicResultCell>(list.table->dequeueReusableCell(identifier));
  // When the table has no cell to reuse, the cast gives null and a new one is made.
  if (!cell) cell = std::make_shared<SBMusicResultCell>(platform::ui::TableViewCell::Style::Subtitle, identifier);
  const QXiTunesMusicMedia& media = *list.items->at(section);
  cell->thumbImageView().setDefaultImage(platform::image::Image(sbBundleImage(QStringLiteral("FindMusicEmpty"))));
  cell->thumbImageView().loadImageAtURL(media.artworkThumbURL());
  cell->songTitleLabel().setText(media.displayTitle());
  // The dash appears only with a collection name. Both names go in through a single arg() call, so
  // a "%1" inside a name is not replaced.
  cell->songDetailLabel().setText(media.collectionName().isEmpty()
                                      ? media.artistName()
                                      : QStringLiteral("%1 - %2").arg(media.artistName(), media.collectionName()));
  cell->applyAccessiblityOptions();
  // A reused cell may still be spinning for another song, so the spinner is stopped for each song
  // that isn't open and started again for the open one while it loads.
  if (section != *list.selected) {
    cell->songDownloadActivity().stopAnimating();
  } else if (isLoadingMedia) {
    cell->songDownloadActivity().startAnimating();
  }
  return cell;
}

std::shared_ptr<platform::ui::TableViewCell> SBMusicBaseViewController::controlCell(
    SongList list, int section, const QString& identifier,
    const std::function<void(SBMusicSongResultControlCell&)>& wire) {
  auto cell = std::dynamic_pointer_cast<SBMusicSongResultControlCell>(list.table->dequeueReusableCell(identifier));
  // Handlers are added only to a new cell. Adding them on reuse would stack them, and one tap on
  // play would toggle several times.
  if (!cell) {
    cell = std::make_shared<SBMusicSongResultControlCell>(platform::ui::TableViewCell::Style::Default, identifier);
    cell->playControlButton().addAction(platform::ui::TouchUpInside,
                                        [this, list](platform::ui::Control&) { didPressSongPlayButton(list); });
    cell->timeSlider().addAction(platform::ui::ValueChanged, [this](platform::ui::Control& slider) {
      didSeek(static_cast<platform::ui::Slider&>(slider));
    });
    // Letting go outside the slider ends the drag too; otherwise the preview would stay paused.
    cell->timeSlider().addAction(platform::ui::TouchUpInside | platform::ui::TouchUpOutside,
                                 [this](platform::ui::Control&) { didSeekFinish(); });
    wire(*cell);
  }
  const QXiTunesMusicMedia& media = *list.items->at(section);
  cell->setIsInTagMode(isInTagMode_);
  showPlayState(*cell, false, list.speaksPlayState);
  if (currentAudioPlayer) {
    if (isPlaying_) showPlayState(*cell, true, list.speaksPlayState);
    // No report yet means createAudioPlayerWithURL found no row to fill, so the row is set up now.
    // A player that already reports is left with its block.
    if (!currentAudioPlayer->progressNotificationBlock()) {
      cell->disableView().setHidden(true);
      cell->timeSlider().setMaximumValue(currentAudioPlayer->duration());
      installProgressReport(list, *cell);
    }
  } else {
    // Without a player the row is covered and reset, as a reused cell may carry another song's
    // position. The time comes from the song's own data: 30 seconds reads "-00:30".
    cell->disableView().setHidden(false);
    cell->timeSlider().setMaximumValue(1);
    cell->timeSlider().setValue(0);
    cell->timeSlider().setAccessibilityValue(accessibilityLabelForTimeString(convertTimeInterval(0)));
    cell->durationLabel().setText(remaining(media.duration()));
  }
  cell->useThisButton().setHidden(!isAvailableForUse);
  // The handlers are shared by all songs this cell will ever show, so the tags are how a press
  // tells which section it belongs to.
  cell->useThisButton().setTag(section);
  cell->buySongButton().setTag(section);
  cell->setNeedsLayout();
  return cell;
}
