// The post screen's song row: the song the post carries, and tagging one with the
// popular-songs picker when the project has none of its own.
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/post/SBAppPostShareController.h"
#include "studio/post/SBAppPostShareView.h"
#include "studio/post/SBSharePostMusicTagCell.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/shareoptions/SBAppPostOptionsShareController.h"
#include "studio/songs/SBMusicNavigationController.h"
#include "studio/songs/SBMusicPreviewPresentation.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "studio/songs/SBMusicTopSongViewController.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// What the picker's description of a song gives the post.
const QStringList taggedSongKeys{SBMusicSongKeys::songTitle, SBMusicSongKeys::songArtist, SBMusicSongKeys::songAlbum,
                                 SBMusicSongKeys::songPurchaseInfo, SBMusicSongKeys::isPreviewTrack};

// Gives an empty map when no project is being worked on, so the callers can look up keys in the
// result without testing for a project first.
QVariantMap projectSong() {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  return project ? project->sonbrixmusic() : QVariantMap();
}
}  // namespace

// The cast is unchecked, so musicTagCellIdentifier has to stay registered for
// SBSharePostMusicTagCell.
std::shared_ptr<TableViewCell> SBAppPostShareController::songCell(TableView& tableView) {
  auto cell = std::static_pointer_cast<SBSharePostMusicTagCell>(tableView.dequeueReusableCell(musicTagCellIdentifier));
  const auto& settings = SBVocalyneSettings::sharedSettings();
  // The record is worked out again for each request, so reloading the row is enough to show a new
  // tag. musicDictionary_ is the last choice and shows only when neither the settings nor the
  // project supplies a song.
  cell->showSong(SBSharePostMusicTagCell::songRecord(settings.musicAttributes(), settings.musicPlayOnRecord(),
                                                     projectSong(), musicDictionary_));
  return cell;
}

// The record turns while its row is on screen.
void SBAppPostShareController::willDisplayCell(TableView&, TableViewCell& cell, const IndexPath&) {
  // The table reports its other rows here too, so the cell's type is tested and other kinds are
  // left alone.
  if (auto* song = dynamic_cast<SBSharePostMusicTagCell*>(&cell)) song->playMusicIcon();
}

void SBAppPostShareController::didEndDisplayingCell(TableView&, TableViewCell& cell, const IndexPath&) {
  if (auto* song = dynamic_cast<SBSharePostMusicTagCell*>(&cell)) song->stopMusicIcon();
}

// Asks songRecord with an empty tag, so only a backing song or the project's own song counts as
// attached. A song tagged earlier on this screen does not count, and the user can open the picker
// again to replace it.
bool SBAppPostShareController::songAlreadyAttached() const {
  const auto& settings = SBVocalyneSettings::sharedSettings();
  return !SBSharePostMusicTagCell::songRecord(settings.musicAttributes(), settings.musicPlayOnRecord(), projectSong(),
                                              {})
              .isEmpty();
}

void SBAppPostShareController::didSelectSongRow() {
  if (songAlreadyAttached()) {
    auto alert = AlertController::make(localizedString(QStringLiteral("Music")),
                                       localizedString(QStringLiteral("Music already has been selected")),
                                       AlertController::Style::Alert);
    alert->addAction(
        AlertAction::make(SBCoreKitConstants::localizedString(QStringLiteral("OK")), AlertAction::Style::Default));
    present(alert, true);
    return;
  }
  auto picker = std::make_shared<SBMusicTopSongViewController>();
  // The delegate is a plain pointer to this controller; closeSongPicker clears it again.
  picker->setMusicDelegate(this);
  picker->setIsInTagMode(true);
  // Only the picker opened here tags this post.
  songTagObservation_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBMusicDidRequestTagNotification, picker.get(), nullptr,
      [this](const platform::foundation::Notification& notice) { didPickSongForTag(notice.userInfo); });
  auto navigation = std::make_shared<SBMusicNavigationController>(picker);
  sbStyleMusicNavigationBar(navigation->navigationBar());
  navigation->setModalPresentationStyle(traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad
                                            ? ModalPresentationStyle::FormSheet
                                            : ModalPresentationStyle::OverFullScreen);
  // Held weakly: the presented navigation controller keeps the picker alive, and this reference
  // only lets closeSongPicker find it.
  songPicker_ = picker;
  // When this controller is embedded in another, the parent presents the picker.
  ViewController* parent = parentViewController();
  (parent ? *parent : *this).present(navigation, true);
}

// Copies just the listed keys. The dictionary is emptied first, so a key the new song lacks, such
// as an album, does not linger from the previous tag. It has to be filled before the row reloads,
// because songCell reads it.
void SBAppPostShareController::didPickSongForTag(const QVariantMap& song) {
  musicDictionary_.clear();
  for (const QString& key : taggedSongKeys) {
    if (song.contains(key)) musicDictionary_.insert(key, song.value(key));
  }
  grid_->setMusicTaggedDictionary(musicDictionary_);
  mainShareView_->postTableView().reloadRows({{CaptionSection, 1}});
  closeSongPicker();
}

void SBAppPostShareController::sbMusicTopSongViewControllerCancel(SBMusicTopSongViewController&) { closeSongPicker(); }

// Serves both a pick and a cancel. The weak reference is locked before it is reset, so the picker
// stays alive to the end of the call, and a second call finds nothing and returns after dropping
// the observation.
void SBAppPostShareController::closeSongPicker() {
  songTagObservation_.reset();
  const auto picker = songPicker_.lock();
  songPicker_.reset();
  if (!picker) return;
  // The picker can outlive this call while it is being dismissed, so it must no longer point back
  // here.
  picker->setMusicDelegate(nullptr);
  NavigationController* navigation = picker->navigationController();
  // A picker outside a navigation controller, or one that nobody presents, leaves nothing to
  // dismiss.
  if (ViewController* presenter = navigation ? navigation->presentingViewController() : nullptr)
    presenter->dismiss(true);
}
