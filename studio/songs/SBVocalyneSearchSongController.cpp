/*
 * Takes a song from pick to playback: a pick arrives as a notification, is matched against the
 * pickers opened here, and goes through the importer under the loading overlay. The finished
 * record then fills the settings, the labels and the timeline. The timeline calls back about
 * loading, progress and play state, which drive the overlay, the time label and the play button.
 * It is built in viewDidLoad from the strip inside the view, so the view has to be loaded before
 * the timeline is used. The first appearance does the one-time setup while isFirstLoad is true;
 * later ones just reattach the progress reports.
 */
#include "studio/songs/SBVocalyneSearchSongController.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/songs/SBMusicAudioPlayer.h"
#include "studio/songs/SBMusicNavigationController.h"
#include "studio/songs/SBMusicPreviewPresentation.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "studio/songs/SBSongButtonStyle.h"
#include "studio/songs/SBSongTimelineStrip.h"
#include "studio/songs/SBVocalyneSearchSongView.h"
#include "studio/start/SBVocalyneMainMenuController.h"

#include <QLocale>

using namespace platform::ui;
using platform::foundation::Localization::localizedString;
using SBMusicSongDictionary::insertValue;
namespace Keys = SBMusicSongKeys;

namespace {

// Where the "OK" tip points: the corner under the NEXT button.
constexpr double searchSongNextTipInsetFromRight = 42;
// Negative, so the tip's target starts above the view's top edge, towards the bar that holds NEXT.
// In a view 320 wide the target covers x 278 to 294 and y -12 to 4.
constexpr double searchSongNextTipTop = -12;
constexpr double searchSongNextTipSide = 16;

bool searchSongIsPad(const ViewController& controller) {
  return controller.traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad;
}

}  // namespace

// The constructor is private so that a step is born inside a shared_ptr; weak_from_this() and
// shared_from_this(), used by the sheet, the import and the preview, depend on that.
std::shared_ptr<SBVocalyneSearchSongController> SBVocalyneSearchSongController::create() {
  auto step = std::shared_ptr<SBVocalyneSearchSongController>(new SBVocalyneSearchSongController());
  step->registerSegue(showFramesSegue, SegueKind::Show, [] { return SBVocalyneMainMenuController::create(); });
  return step;
}

SBVocalyneSearchSongController::SBVocalyneSearchSongController()
    : SBViewController(FromStoryboard{}), importer_(SBSongImporter::guideSongFiles()) {
  setTitle(QLocale().toUpper(localizedString(QStringLiteral("Select Song"))));
  isFirstLoad = true;
  // No sender is named because the pickers do not exist yet; didPickSongForUse() sorts the notices
  // by sender instead. The handler holds a bare `this`, so the observation is kept as a member and
  // belongs to this step.
  songUseObserver_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBMusicDidRequestUseNotification, nullptr, nullptr,
      [this](const platform::foundation::Notification& notice) { didPickSongForUse(notice); });
}

SBVocalyneSearchSongController::~SBVocalyneSearchSongController() {
  // The step holds the catalogue weakly and the catalogue may outlive it, so the delegate is
  // cleared here and no later cancel is sent to a destroyed step.
  if (const auto catalogue = openedCatalogue_.lock()) catalogue->setMusicDelegate(nullptr);
}

SBVocalyneSearchSongView& SBVocalyneSearchSongController::songAudioView() {
  view();
  return *songAudioView_;
}

// Asking for view() first forces loadView() and viewDidLoad(), which create the timeline; without
// it the pointer could still be null here.
SBSongTimeline& SBVocalyneSearchSongController::timeline() {
  view();
  return *timeline_;
}

// Unlike timeline(), this does not load the view: before viewDidLoad() there is no timeline and
// the answer is simply false.
bool SBVocalyneSearchSongController::isPlaying() const { return timeline_ && timeline_->isPlaying(); }

void SBVocalyneSearchSongController::loadView() {
  songAudioView_ = std::make_shared<SBVocalyneSearchSongView>();
  setView(songAudioView_);
}

void SBVocalyneSearchSongController::viewDidLoad() {
  SBViewController::viewDidLoad();
  SBVocalyneSearchSongView& screen = *songAudioView_;
  // Created ahead of the button actions, since the play and Set Start handlers use it without a
  // null check.
  timeline_ = std::make_unique<SBSongTimeline>(screen.sliderContainerView(), *this);
  screen.musicChangeButton().addAction(TouchUpInside, [this](Control&) { didPressSelectSong(); });
  screen.playButton().addAction(TouchUpInside, [this](Control&) { didPressPlay(); });
  sbShowSongPlaying(screen.playButton(), false);
  screen.setStartButton().addAction(TouchUpInside, [this](Control&) { didSelectSetStart(); });
  // Touches have to be enabled for the recognizer below to get them; the artwork then works as a
  // second play button, through the same didPressPlay().
  screen.musicImageView().setUserInteractionEnabled(true);
  screen.musicImageView().addGestureRecognizer(
      std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { didPressPlay(); }));
}

void SBVocalyneSearchSongController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  // The flag is cleared in viewDidAppear(), not here, so an appearance that is called off before
  // it completes runs this setup again. With no record yet, the display shows the default artwork
  // and the prompt to select a song.
  if (isFirstLoad) {
    setNextButton();
    setupAudioDisplayWithDictionary();
    return;
  }
  // Reports stopped when the step was covered by the next screen; back on screen,
  // the strip follows the song again.
  timeline_->attachProgressReports();
}

void SBVocalyneSearchSongController::viewDidAppear(bool animated) {
  SBViewController::viewDidAppear(animated);
  // The step is in front again, so the next disappearance counts as leaving unless presentPicker()
  // sets the flag once more.
  requestedSong_ = false;
  if (!isFirstLoad) return;
  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  // The tip waits for this point because it is aimed at the Select button's frame, which the
  // layout has to have set. The button is a direct subview, so its frame is already in the
  // coordinates the tip expects.
  if (!settings.didShowSelectSongSearch()) {
    songAudioView_->showTipWithMessage(localizedString(QStringLiteral("Select song")),
                                       songAudioView_->musicChangeButton().frame(), PopTipView::Direction::Up);
    settings.setDidShowSelectSongSearch(true);
  }
  // Without a song there is no start to set; songTimelineDidLoad() enables the button.
  songAudioView_->setStartButton().setEnabled(false);
  songAudioView_->sliderContainerView().audioScrollView().setScrollEnabled(false);
  isFirstLoad = false;
}

void SBVocalyneSearchSongController::viewWillDisappear(bool animated) {
  SBViewController::viewWillDisappear(animated);
  timeline_->pause();
  // Playback pauses in both cases, but the reports stay attached while a picker covers the step.
  // They are dropped when another screen takes over, and viewWillAppear() attaches them again.
  if (!requestedSong_) timeline_->detachProgressReports();
}

// Tells the layout picker that it was reached from the song step, before it is shown. Other segues
// pass through untouched.
void SBVocalyneSearchSongController::prepareForSegue(StoryboardSegue& segue, const QVariant& sender) {
  SBViewController::prepareForSegue(segue, sender);
  if (segue.identifier() != showFramesSegue) return;
  if (auto* picker = dynamic_cast<SBVocalyneMainMenuController*>(&segue.destinationViewController())) {
    picker->setIsPickingSong(true);
  }
}

void SBVocalyneSearchSongController::setNextButton() {
  auto next = BarButtonItem::withTitle(QLocale().toUpper(localizedString(QStringLiteral("Next"))),
                                       BarButtonItem::Style::Done, [this](BarButtonItem&) { didSelectNext(); });
  next->setTitleTextAttributes(sbAppBoldFontWithSize(14), sbAppLightTextColor());
  navigationItem().setRightBarButtonItem(next);
}

// Sources.

void SBVocalyneSearchSongController::didPressSelectSong() {
  songAudioView_->hideTip();
  auto sheet = AlertController::make({}, {}, AlertController::Style::ActionSheet);
  const std::weak_ptr<ViewController> weak = weak_from_this();
  sheet->addAction(AlertAction::make(localizedString(QStringLiteral("My Music")), AlertAction::Style::Default,
                                     [this, weak](AlertAction&) {
                                       // The sheet may still be open when the step is gone, so
                                       // each handler checks the weak pointer before it touches
                                       // `this`.
                                       if (weak.lock()) showMusicLibrary();
                                     }));
  sheet->addAction(AlertAction::make(localizedString(QStringLiteral("Find Music")), AlertAction::Style::Default,
                                     [this, weak](AlertAction&) {
                                       if (weak.lock()) showCatalogue();
                                     }));
  sheet->addAction(AlertAction::make(localizedString(QStringLiteral("Cancel")), AlertAction::Style::Cancel));
  // On a pad the sheet is a popover and needs a place to point at: the Select button, given in the
  // coordinates of the view named beside it.
  if (searchSongIsPad(*this)) {
    sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
    sheet->popoverAnchor() = {songAudioView_, songAudioView_->musicChangeButton().frame()};
  }
  present(sheet, true);
}

void SBVocalyneSearchSongController::presentPicker(const std::shared_ptr<ViewController>& picker) {
  // Set before presenting, because viewWillDisappear() reads it to tell a picker from a real
  // departure.
  requestedSong_ = true;
  if (searchSongIsPad(*this)) picker->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
  ViewController* parent = navigationController();
  (parent ? parent : static_cast<ViewController*>(this))->present(picker, true);
}

// Chooses the presenter by the same rule as presentPicker(), the navigation controller if there is
// one and otherwise the step, so it finds what that method put up. With nothing presented it does
// nothing.
void SBVocalyneSearchSongController::dismissPickers() {
  ViewController* parent = navigationController();
  ViewController& presenter = parent ? *parent : *this;
  if (presenter.presentedViewController()) presenter.dismiss(true);
}

void SBVocalyneSearchSongController::showMusicLibrary() {
  auto picker = std::make_shared<platform::photos::MediaPickerController>();
  picker->setAllowsPickingMultipleItems(false);
  picker->setDelegate(this);
  presentPicker(picker);
}

void SBVocalyneSearchSongController::showCatalogue() {
  auto catalogue = std::make_shared<SBMusicTopSongViewController>();
  catalogue->setMusicDelegate(this);
  // The catalogue itself is remembered, not the navigation controller around it, because
  // isOwnPick() compares the notice's sender with the catalogue.
  openedCatalogue_ = catalogue;
  auto navigation = std::make_shared<SBMusicNavigationController>(catalogue);
  sbStyleMusicNavigationBar(navigation->navigationBar());
  presentPicker(navigation);
}

void SBVocalyneSearchSongController::mediaPickerDidPickMediaItems(
    platform::photos::MediaPickerController& picker, const std::vector<platform::photos::MusicItem>& items) {
  // An empty pick leaves the picker open, and items.front() below needs at least one item.
  if (items.empty()) return;
  // The preview opens over the library picker and is remembered for isOwnPick(). The delegate
  // pointer shares ownership with the step but points at its preview-delegate part, so no cast at
  // run time is needed.
  openedPreview_ =
      sbPreviewLibraryItem(picker, items.front(),
                           std::shared_ptr<SBMusicPreviewSongControllerDelegate>(
                               shared_from_this(), static_cast<SBMusicPreviewSongControllerDelegate*>(this)));
}

void SBVocalyneSearchSongController::mediaPickerDidCancel(platform::photos::MediaPickerController&) {
  dismissPickers();
}

void SBVocalyneSearchSongController::sbMusicTopSongViewControllerCancel(SBMusicTopSongViewController&) {
  dismissPickers();
}

// Back to the library picker that presented the preview.
void SBVocalyneSearchSongController::sbMusicPreviewSongControllerDidCancel(SBMusicPreviewSongController& preview) {
  if (ViewController* presenter = preview.presentingViewController()) presenter->dismiss(true);
}

// Importing.

bool SBVocalyneSearchSongController::isOwnPick(const void* sender) const {
  if (!sender) return false;
  if (const auto preview = openedPreview_.lock(); preview && sender == preview.get()) return true;
  const auto catalogue = openedCatalogue_.lock();
  // The sender is a bare address, and a base part can lie at a different address from the whole
  // object. The catalogue is therefore converted to SBMusicBaseViewController before comparing.
  return catalogue && sender == static_cast<const SBMusicBaseViewController*>(catalogue.get());
}

// Every screen that takes songs hears every song-use notice, also those of pickers
// other screens opened, and a tag pick carries no file: only this step's own picks
// of a file are imported here.
void SBVocalyneSearchSongController::didPickSongForUse(const platform::foundation::Notification& notice) {
  if (!isOwnPick(notice.sender) || notice.userInfo.value(Keys::fileURL).toUrl().isEmpty()) return;
  QVariantMap info = notice.userInfo;
  // The metadata goes into a copy of the notice's info, ahead of the import that receives it. The
  // pickers are then dismissed even when a running import makes this pick go unused.
  info[Keys::metadata] = SBSongImporter::metadataForRequest(info);
  importNewSongWithInfo(info);
  dismissPickers();
}

// Showing the overlay runs its completion only when it was hidden, so a pick made
// while an import runs starts no second one.
void SBVocalyneSearchSongController::importNewSongWithInfo(const QVariantMap& info) {
  // Two waits follow, the overlay's fade and the import, and the step may be gone after either, so
  // both callbacks test this pointer first.
  const std::weak_ptr<ViewController> weak = weak_from_this();
  songAudioView_->showProgressView(true, [this, weak, info] {
    if (!weak.lock()) return;
    const bool started = importer_.importSong(info, [this, weak](const std::optional<QVariantMap>& record,
                                                                 const std::optional<platform::foundation::Error>&) {
      if (!weak.lock()) return;
      // On success the overlay stays up on purpose: handleNewMusic() starts loading the song, and
      // the timeline's loaded or failed callback takes the overlay down.
      if (record) return handleNewMusic(*record);
      songAudioView_->showProgressView(false);
      showAlertControllerOKWithTitle(
          localizedString(QStringLiteral("Error")),
          localizedString(QStringLiteral("There was an error importing the song, please try again")));
    });
    // The importer refused to start, so the overlay is removed here instead of waiting for a
    // result.
    if (!started) songAudioView_->showProgressView(false);
  });
}

// The settings change only here, after a whole import: a failed one keeps the
// previous song as it was.
void SBVocalyneSearchSongController::handleNewMusic(const QVariantMap& record) {
  // Stored first because both setupAudio() and setupAudioDisplayWithDictionary() read the record
  // from this member.
  musicDictionary_ = record;
  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  settings.setMusicSongURL(record.value(Keys::songDataURL).toUrl());
  settings.setMusicAlbumArtURL(record.value(Keys::songAlbumArtURL).toUrl());
  QVariantMap attributes;
  for (const QString& key :
       {Keys::songTitle, Keys::songArtist, Keys::songAlbum, Keys::songPurchaseInfo, Keys::isPreviewTrack}) {
    insertValue(attributes, key, record.value(key));
  }
  settings.setMusicAttributes(attributes);
  settings.setMusicPlayOnRecord(true);
  // Has to come before setupAudio(), which reads the start time and the volume from the settings.
  // Otherwise a new song would open at the start chosen for the previous one, for example 0:45
  // instead of 0:00.
  settings.setMusicStartTime(0);
  settings.setMusicVolume(1.0);
  settings.setMetronomePlayOnRecord(false);
  setupAudio();
  setupAudioDisplayWithDictionary();
  // The tip towards NEXT is shown once, after the first import; the flag lives in the settings, so
  // a new step does not repeat it.
  if (settings.didShowSelectSongSearchNext()) return;
  settings.setDidShowSelectSongSearchNext(true);
  songAudioView_->showTipWithMessage(localizedString(QStringLiteral("OK")),
                                     QRectF(songAudioView_->bounds().width() - searchSongNextTipInsetFromRight,
                                            searchSongNextTipTop, searchSongNextTipSide, searchSongNextTipSide),
                                     PopTipView::Direction::Down);
}

void SBVocalyneSearchSongController::setupAudioDisplayWithDictionary() {
  SBVocalyneSearchSongView& screen = *songAudioView_;
  const QUrl artwork = musicDictionary_.value(Keys::songAlbumArtURL).toUrl();
  // Only local files are read. A missing or remote address and a file that cannot be decoded all
  // give a null image, which the default artwork then replaces.
  QImage image = artwork.isLocalFile() ? QImage(artwork.toLocalFile()) : QImage();
  if (image.isNull()) image = sbBundleImage(QStringLiteral("MusicDefaultAlbumArtwork"));
  screen.musicImageView().setImage(image);
  // The song's file address decides whether there is a song. Without one the artist label carries
  // the prompt and the title is a single space; with one, an empty tag reads "Unknown".
  if (musicDictionary_.value(Keys::songDataURL).toUrl().isEmpty()) {
    screen.songLabel().setText(QStringLiteral(" "));
    screen.artistLabel().setText(localizedString(QStringLiteral("Please select a song")));
  } else {
    const QString unknown = localizedString(QStringLiteral("Unknown"));
    const QString artist = musicDictionary_.value(Keys::songArtist).toString();
    const QString title = musicDictionary_.value(Keys::songTitle).toString();
    screen.artistLabel().setText(artist.isEmpty() ? unknown : artist);
    screen.songLabel().setText(title.isEmpty() ? unknown : title);
  }
  screen.startLabel().setText(convertTimeInterval(SBVocalyneSettings::sharedSettings().musicStartTime()));
}

void SBVocalyneSearchSongController::setupAudio() {
  // Disabled until songTimelineDidLoad(), so no start can be set from the earlier song while this
  // one loads. If loading fails, the button stays disabled.
  songAudioView_->setStartButton().setEnabled(false);
  const SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  timeline_->loadSong(musicDictionary_.value(Keys::songDataURL).toUrl(), settings.musicStartTime(),
                      float(settings.musicVolume()));
}

// The strip.

void SBVocalyneSearchSongController::songTimelineDidLoad(SBSongTimeline&) {
  songAudioView_->setStartButton().setEnabled(true);
  songAudioView_->showProgressView(false);
}

// The song was stored but cannot be played here: the overlay must not stay up.
void SBVocalyneSearchSongController::songTimelineDidFailToLoad(SBSongTimeline&) {
  songAudioView_->showProgressView(false);
}

void SBVocalyneSearchSongController::songTimelineDidReportProgress(SBSongTimeline&, double seconds) {
  const QString text = convertTimeInterval(seconds);
  // The label follows the playhead while reports come in; the same text, turned into its
  // accessibility form, becomes the scroller's value.
  songAudioView_->startLabel().setText(text);
  songAudioView_->sliderContainerView().audioScrollView().setAccessibilityValue(
      SBMusicBaseViewController::accessibilityLabelForTimeString(text));
}

void SBVocalyneSearchSongController::songTimelinePlayingDidChange(SBSongTimeline&, bool playing) {
  // The button follows the timeline's state, not the press, so a pause made by viewWillDisappear()
  // changes its look too.
  sbShowSongPlaying(songAudioView_->playButton(), playing);
}

// Actions.

void SBVocalyneSearchSongController::didPressPlay() {
  songAudioView_->hideTip();
  if (timeline_->isPlaying()) {
    timeline_->pause();
  } else {
    timeline_->play();
  }
}

void SBVocalyneSearchSongController::didSelectSetStart() {
  // The timeline moves its start to the playhead and returns the new time, which is stored for the
  // next display and load.
  SBVocalyneSettings::sharedSettings().setMusicStartTime(timeline_->setStartUnderPlayhead());
}

void SBVocalyneSearchSongController::didSeek() {
  // There may be no player, for instance before a song is loaded, and then nothing moves.
  if (SBMusicAudioPlayer* player = timeline_->player()) player->seekToProgressTime(0);
}

void SBVocalyneSearchSongController::didSelectNext() {
  songAudioView_->hideTip();
  performSegue(showFramesSegue);
}
