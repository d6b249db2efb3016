/*
 * Turns a picked song into a request map, runs it through the importer and, on success, writes the
 * result to the shared settings, from which the strip and the labels are then filled. Library and
 * catalogue picks arrive as a song-use notification, Files picks through the picker's delegate
 * call, and both paths meet in importNewSongWithInfo. The settings are the state these methods
 * share, so they have to be written before setupAudio or setupAudioDisplayWithDictionary runs. The
 * timeline exists from viewDidLoad on, and its delegate calls drive the play button, the time
 * label and the hiding of the overlay after a load.
 */
#include "studio/songs/SBSongAudioController.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/photos/MusicLibrary.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/lists/ScrollView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppTimeDisplayExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/songs/Logging.h"
#include "studio/songs/SBMusicAudioPlayer.h"
#include "studio/songs/SBMusicBaseViewController.h"
#include "studio/songs/SBMusicNavigationController.h"
#include "studio/songs/SBMusicPreviewPresentation.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "studio/songs/SBSongAudioView.h"
#include "studio/songs/SBSongButtonStyle.h"
#include "studio/songs/SBSongTimelineStrip.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>

using platform::foundation::Notification;
using platform::foundation::NotificationCenter;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;
namespace Keys = SBMusicSongKeys;

namespace {
QString songAudioControllerImportErrorMessage() {
  return localizedString(QStringLiteral("There was an error importing the song, please try again"));
}

bool songAudioControllerIsPad() { return QXDevice::mainScreen().padIdiom; }

// What "musicAttributes" keeps of an imported song record.
QVariantMap songAudioControllerStoredAttributes(const QVariantMap& record) {
  // The song file and artwork URLs are left out on purpose of this map: handleNewMusic stores them
  // under settings of their own.
  QVariantMap attributes;
  for (const QString& key :
       {Keys::songTitle, Keys::songArtist, Keys::songAlbum, Keys::songPurchaseInfo, Keys::isPreviewTrack})
    SBMusicSongDictionary::insertValue(attributes, key, record.value(key));
  return attributes;
}
}  // namespace

// The constructor is private, so std::make_shared cannot reach it. The panel has to be owned by a
// shared_ptr all the same, because the permission and import callbacks use weak_from_this and the
// preview delegate uses shared_from_this.
std::shared_ptr<SBSongAudioController> SBSongAudioController::create() {
  return std::shared_ptr<SBSongAudioController>(new SBSongAudioController());
}

// Both notices are observed from creation, not from viewDidLoad, so a metronome change reaches the
// settings even while the panel has no view yet. Handlers called from here must therefore not
// assume that the view or the timeline exists.
SBSongAudioController::SBSongAudioController()
    : SBViewController(FromStoryboard{}), importer_(SBSongImporter::guideSongFiles()) {
  songUseObservation_ = NotificationCenter::defaultCenter().addObserver(
      SBMusicDidRequestUseNotification, nullptr, nullptr,
      [this](const Notification& notice) { didPickSongForUse(notice); });
  metronomeObservation_ =
      NotificationCenter::defaultCenter().addObserver(SBSongAudioPane::metronomePlayStatusNotification, nullptr,
                                                      nullptr, [this](const Notification&) { didChangeMetronome(); });
  isFirstLoad = true;
  musicDictionary_ = SBVocalyneSettings::sharedSettings().musicAttributes();
}

SBSongAudioController::~SBSongAudioController() = default;

// The unchecked cast holds because loadView installs an SBSongAudioView; a change to the view
// class there has to be matched here.
SBSongAudioView& SBSongAudioController::songAudioView() { return static_cast<SBSongAudioView&>(view()); }

void SBSongAudioController::loadView() {
  auto songView = std::make_shared<SBSongAudioView>();
  // The view is built in code, so awakeFromNib is called by hand; it sets the colours, fonts,
  // texts and images.
  songView->awakeFromNib();
  setView(songView);
}

void SBSongAudioController::viewDidLoad() {
  SBViewController::viewDidLoad();
  SBSongAudioView& v = songAudioView();
  // The timeline needs the strip, which comes with the view, so it cannot be made in the
  // constructor. Until this line has run timeline_ is null, which is why playing, play and pause
  // test it. The panel passes itself as the delegate.
  timeline_ = std::make_unique<SBSongTimeline>(v.sliderContainerView(), *this);
  v.musicChangeButton().addAction(TouchUpInside, [this](Control& sender) { didPressSelectSong(sender); });
  v.playSwitch().addAction(ValueChanged, [this](Control&) { didSwitchMusic(); });
  v.volumeSlider().addAction(ValueChanged, [this](Control&) { didSwitchVolume(); });
  v.volumeSlider().addAction(TouchUpInside | TouchUpOutside, [this](Control&) { didSwitchVolumeFinished(); });
  v.playButton().addAction(TouchUpInside, [this](Control&) { didPressPlay(); });
  v.setStartButton().addAction(TouchUpInside, [this](Control&) { didSelectSetStart(); });
}

// isFirstLoad stays true until the first viewDidAppear ends, so the first showing fills the
// controls from the settings and later ones only reattach the strip.
void SBSongAudioController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  if (isFirstLoad) {
    setupAudioDisplayWithDictionary();
  } else {
    // Leaving the panel detached the strip from the preview; coming back brings it back.
    timeline_->attachProgressReports();
  }
}

void SBSongAudioController::viewDidAppear(bool animated) {
  SBViewController::viewDidAppear(animated);
  // The song is loaded once, after the panel has appeared, with the overlay up until the timeline
  // reports success or failure. Without a stored song nothing is loaded, so the start button and
  // scrolling of the strip are switched off instead.
  if (isFirstLoad) {
    SBSongAudioView& v = songAudioView();
    if (!SBVocalyneSettings::sharedSettings().musicSongURL().isEmpty()) {
      v.showProgressView(true);
      setupAudio();
    } else {
      v.setStartButton().setEnabled(false);
      v.audioScrollView().setScrollEnabled(false);
    }
    isFirstLoad = false;
  }
  // The panel is back in view, so a picker opened earlier no longer counts as the reason for the
  // next disappearance.
  requestedSong_ = false;
}

// Playback stops on each disappearance, but progress reports are detached only when the panel is
// not merely covered by the library picker or the catalogue it opened, which set requestedSong_
// first. Files does not set the flag; if the panel disappears for that picker, viewWillAppear
// attaches the reports again.
void SBSongAudioController::viewWillDisappear(bool animated) {
  pause();
  if (!requestedSong_) timeline_->detachProgressReports();
  SBViewController::viewWillDisappear(animated);
}

void SBSongAudioController::setupAudio() {
  // Stays disabled while the song loads; songTimelineDidLoad enables it again, and a failed load
  // leaves it off.
  songAudioView().setStartButton().setEnabled(false);
  const SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  timeline_->loadSong(settings.musicSongURL(), settings.musicStartTime(), float(settings.musicVolume()));
}

void SBSongAudioController::setupAudioDisplayWithDictionary() {
  const SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  SBSongAudioView& v = songAudioView();
  const QUrl artwork = settings.musicAlbumArtURL();
  // An empty URL and a file that cannot be read as an image both give a null QImage, and both end
  // in the placeholder picture below.
  const QImage image = artwork.isEmpty() ? QImage() : QImage(artwork.toLocalFile());
  v.musicImageView().setImage(image.isNull() ? sbBundleImage(QStringLiteral("NoSongFill")) : image);
  const bool hasSong = !settings.musicSongURL().isEmpty();
  if (hasSong) {
    // A song with no stored artist or title shows "Unknown"; a missing key gives an invalid
    // QVariant, whose text is empty as well.
    const auto orUnknown = [](const QVariant& text) {
      return text.toString().isEmpty() ? localizedString(QStringLiteral("Unknown")) : text.toString();
    };
    v.artistLabel().setText(orUnknown(musicDictionary_.value(Keys::songArtist)));
    v.songLabel().setText(orUnknown(musicDictionary_.value(Keys::songTitle)));
  } else {
    v.artistLabel().setText(QStringLiteral(" "));
    v.songLabel().setText(localizedString(QStringLiteral("Please select a song")));
  }
  v.playSwitch().setOn(settings.musicPlayOnRecord());
  // With no song there is nothing to play while recording, so the switch cannot be changed, though
  // it still shows the stored value.
  v.playSwitch().setEnabled(hasSong);
  v.volumeSlider().setValue(settings.musicVolume());
  showStartTime(settings.musicStartTime());
}

// Serves both the stored start time and the running progress reports, so during a preview the
// label shows the reported position and not what is saved. The time is also set in spoken form on
// the scroll view, because the label itself is hidden from accessibility.
void SBSongAudioController::showStartTime(double seconds) {
  SBSongAudioView& v = songAudioView();
  v.startLabel().setText(convertTimeInterval(seconds));
  v.audioScrollView().setAccessibilityValue(
      SBMusicBaseViewController::accessibilityLabelForTimeString(v.startLabel().text()));
}

void SBSongAudioController::play() {
  if (timeline_) timeline_->play();
}

void SBSongAudioController::pause() {
  if (timeline_) timeline_->pause();
}

// Changes playback only. The button's look follows in songTimelinePlayingDidChange, so it shows
// what the timeline reports and not what was asked for.
void SBSongAudioController::didPressPlay() {
  if (playing()) {
    pause();
  } else {
    play();
  }
}

// The timeline moves the start to the playhead and returns the time, which is what gets stored.
// Without a player the stored start is left alone.
void SBSongAudioController::didSelectSetStart() {
  if (!timeline_->player()) return;
  SBVocalyneSettings::sharedSettings().setMusicStartTime(timeline_->setStartUnderPlayhead());
}

// The new value is stored first and then read back: switching off stops a running preview,
// switching on does not start one. The notice is posted for both directions, after the setting has
// changed, so observers can read the new value.
void SBSongAudioController::didSwitchMusic() {
  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  settings.setMusicPlayOnRecord(songAudioView().playSwitch().isOn());
  if (playing() && !settings.musicPlayOnRecord()) pause();
  NotificationCenter::defaultCenter().post(SBSongAudioPane::songPlayStatusNotification);
}

// Keeps song and metronome from both playing while recording: when the metronome is on, the song
// is switched off. A metronome going off changes nothing here. No song status notice is posted
// from this handler. If the view is not loaded yet, the setting alone changes and the first
// viewWillAppear puts it on the switch.
void SBSongAudioController::didChangeMetronome() {
  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  if (!settings.metronomePlayOnRecord()) return;
  settings.setMusicPlayOnRecord(false);
  if (isViewLoaded()) songAudioView().playSwitch().setOn(false, false);
}

// Runs on each slider change, so the volume can be heard while dragging; nothing is stored until
// the finger lifts.
void SBSongAudioController::didSwitchVolume() { timeline_->setVolume(float(songAudioView().volumeSlider().value())); }

// Bound to release both inside and outside the slider, so a drag that ends beside it is stored
// too.
void SBSongAudioController::didSwitchVolumeFinished() {
  const double volume = songAudioView().volumeSlider().value();
  SBVocalyneSettings::sharedSettings().setMusicVolume(volume);
  timeline_->setVolume(float(volume));
}

// Does nothing while the timeline has no player; the timeline itself must already exist, so this
// is not for use before viewDidLoad.
void SBSongAudioController::didSeek() {
  if (SBMusicAudioPlayer* player = timeline_->player()) player->seekToProgressTime(0);
}

ViewController& SBSongAudioController::presenter() { return parentViewController() ? *parentViewController() : *this; }

void SBSongAudioController::didPressSelectSong(View& sender) {
  auto sheet = AlertController::make({}, {}, AlertController::Style::ActionSheet);
  sheet->addAction(AlertAction::make(localizedString(QStringLiteral("My Music")), AlertAction::Style::Default,
                                     [this](AlertAction&) { handleMyMusic(); }));
  sheet->addAction(AlertAction::make(localizedString(QStringLiteral("Find Music")), AlertAction::Style::Default,
                                     [this](AlertAction&) { showFindMusic(); }));
  sheet->addAction(AlertAction::make(localizedString(QStringLiteral("From Files")), AlertAction::Style::Default,
                                     [this](AlertAction&) { handleAddFromFiles(); }));
  sheet->addAction(AlertAction::make(localizedString(QStringLiteral("Cancel")), AlertAction::Style::Cancel));
  // On a pad the sheet is a popover and needs an anchor. The sender's frame is in its superview's
  // coordinates while the anchor is in the panel's, hence the conversion: a button at x 100 in a
  // superview that starts at x 50 is anchored at x 150. A sender with no superview is used as it
  // stands.
  if (songAudioControllerIsPad()) {
    sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
    sheet->popoverAnchor().sourceView = viewPointer();
    sheet->popoverAnchor().sourceRect =
        sender.superview() ? sender.superview()->convertRect(sender.frame(), &view()) : sender.frame();
  }
  present(sheet, true);
}

void SBSongAudioController::handleMyMusic() {
  using platform::photos::MusicAuthorizationStatus;
  using platform::photos::MusicLibrary;
  switch (MusicLibrary::authorizationStatus()) {
    case MusicAuthorizationStatus::NotDetermined: {
      const std::weak_ptr<ViewController> weakSelf = weak_from_this();
      MusicLibrary::requestAuthorization([this, weakSelf](MusicAuthorizationStatus status) {
        // The answer is handled on the main queue because both outcomes present a screen. The
        // panel may have gone while the user was deciding, so the weak pointer is tested there,
        // before this is used.
        platform::foundation::DispatchQueue::main().async([this, weakSelf, status] {
          if (!weakSelf.lock()) return;
          if (status == MusicAuthorizationStatus::Authorized) {
            showiTunesMusicPicker();
          } else {
            showAddMusicPermissionsAlert();
          }
        });
      });
      return;
    }
    case MusicAuthorizationStatus::Authorized:
      showiTunesMusicPicker();
      return;
    case MusicAuthorizationStatus::Denied:
    case MusicAuthorizationStatus::Restricted:
      showAddMusicPermissionsAlert();
      return;
  }
}

void SBSongAudioController::showAddMusicPermissionsAlert() {
  auto alert = AlertController::make(
      localizedString(QStringLiteral("Sound")),
      localizedString(QStringLiteral("You need to allow access to your music for this app, please go to\nSETTINGS > "
                                     "PRIVACY > MEDIA & APPLE MUSIC\nto allow access to it")),
      AlertController::Style::Alert);
  alert->addAction(
      AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Cancel, [](AlertAction&) {
        // The only button also opens the app's settings page, where access can be granted,
        // provided the system says it can open that URL.
        const QUrl settingsURL(Application::openSettingsURLString);
        if (Application::shared().canOpenURL(settingsURL)) Application::shared().openURL(settingsURL);
      }));
  present(alert, true);
}

// The alert is presented on the picker, which is still in front of the panel and stays open, so
// the user can choose another song straight away.
void SBSongAudioController::showDRMWarningWithPicker(ViewController& picker) {
  auto alert = AlertController::make(
      localizedString(QStringLiteral("Song Unavailable")),
      localizedString(QStringLiteral(
          "The song you selected cannot be used since it is protected by DRM(Digital Rights Management)")),
      AlertController::Style::Alert);
  alert->addAction(AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Cancel));
  picker.present(alert, true);
}

void SBSongAudioController::showMusicAppWarningWithPicker(ViewController& picker) {
  auto alert = AlertController::make(
      localizedString(QStringLiteral("Song Unavailable")),
      localizedString(QStringLiteral("The song you selected cannot be used, you need to open the Apple Music app and "
                                     "download the song to your device")),
      AlertController::Style::Alert);
  alert->addAction(AlertAction::make(localizedString(QStringLiteral("Cancel")), AlertAction::Style::Cancel));
  alert->addAction(
      AlertAction::make(localizedString(QStringLiteral("Music")), AlertAction::Style::Default,
                        [](AlertAction&) { Application::shared().openURL(QUrl(QStringLiteral("music://"))); }));
  picker.present(alert, true);
}

void SBSongAudioController::showiTunesMusicPicker() {
  // Set before presenting, so that a viewWillDisappear caused by the picker finds it and leaves
  // the strip attached.
  requestedSong_ = true;
  auto picker = std::make_shared<platform::photos::MediaPickerController>();
  picker->setModalPresentationStyle(songAudioControllerIsPad() ? ModalPresentationStyle::FullScreen
                                                               : ModalPresentationStyle::OverFullScreen);
  picker->setDelegate(this);
  picker->setAllowsPickingMultipleItems(false);
  presenter().present(picker, true);
}

// Takes the first item only. An item without an asset URL gets the download hint if it is in the
// cloud and the DRM alert if not; one with a URL is still refused when it is protected. For
// example, a cloud item with an empty URL leads to the Music app, whatever its protection flag
// says.
void SBSongAudioController::mediaPickerDidPickMediaItems(platform::photos::MediaPickerController& picker,
                                                         const std::vector<platform::photos::MusicItem>& items) {
  if (items.empty()) return;
  const platform::photos::MusicItem& item = items.front();
  if (item.assetURL.isEmpty()) {
    if (item.isCloudItem) {
      showMusicAppWarningWithPicker(picker);
    } else {
      showDRMWarningWithPicker(picker);
    }
    return;
  }
  if (item.isProtectedAsset) {
    showDRMWarningWithPicker(picker);
    return;
  }
  // Nothing is imported yet. The preview opens over the picker and is remembered weakly, so that
  // didPickSongForUse can recognise its notice if the user decides to take the song.
  previewScreen_ =
      sbPresentMusicPreview(picker, sbLibrarySongRequest(item), false,
                            std::dynamic_pointer_cast<SBMusicPreviewSongControllerDelegate>(shared_from_this()));
}

void SBSongAudioController::mediaPickerDidCancel(platform::photos::MediaPickerController&) {
  presenter().dismiss(true);
}

// Back to the library picker that presented the preview.
void SBSongAudioController::sbMusicPreviewSongControllerDidCancel(SBMusicPreviewSongController& preview) {
  if (ViewController* presenter = preview.presentingViewController()) presenter->dismiss(true);
}

// The navigation controller is given the catalogue, and the panel keeps only a weak pointer, used
// to recognise the catalogue's song-use notice.
void SBSongAudioController::showFindMusic() {
  requestedSong_ = true;
  auto catalogue = std::make_shared<SBMusicTopSongViewController>();
  catalogue->setMusicDelegate(this);
  catalogueScreen_ = catalogue;
  auto navigation = std::make_shared<SBMusicNavigationController>(catalogue);
  sbStyleMusicNavigationBar(navigation->navigationBar());
  navigation->setModalPresentationStyle(songAudioControllerIsPad() ? ModalPresentationStyle::FullScreen
                                                                   : ModalPresentationStyle::OverFullScreen);
  presenter().present(navigation, true);
}

void SBSongAudioController::sbMusicTopSongViewControllerCancel(SBMusicTopSongViewController& controller) {
  // The delegate is cleared before the dismissal, so the closing screen has no panel left to call.
  controller.setMusicDelegate(nullptr);
  presenter().dismiss(true);
}

void SBSongAudioController::handleAddFromFiles() {
  auto picker = std::make_shared<DocumentPickerViewController>(QStringList{QStringLiteral("public.audio")});
  picker->setDelegate(this);
  picker->setAllowsMultipleSelection(false);
  present(picker, true);
}

void SBSongAudioController::documentPickerDidPickDocumentsAtURLs(DocumentPickerViewController&,
                                                                 const std::vector<QUrl>& urls) {
  // An empty list and an empty first URL are treated alike: the user sees the import error and no
  // request is built.
  if (urls.empty() || urls.front().isEmpty()) {
    showAlertControllerOKWithTitle(localizedString(QStringLiteral("Error")), songAudioControllerImportErrorMessage());
    return;
  }
  const QUrl& file = urls.front();
  const QFileInfo info(file.toLocalFile());
  QVariantMap request;
  SBMusicSongDictionary::insertValue(request, Keys::infoDictionaryType, Keys::mediaAssetInfo);
  SBMusicSongDictionary::insertValue(request, Keys::assetDate, QDateTime::currentDateTimeUtc());
  SBMusicSongDictionary::insertValue(request, Keys::fileURL, file);
  request.insert(Keys::fileSize, 0);
  // The request's title is the full file name, the metadata's title drops the last extension:
  // "Demo.take2.mp3" gives "Demo.take2.mp3" here and "Demo.take2" below.
  SBMusicSongDictionary::insertValue(request, Keys::songTitle, info.fileName());
  request.insert(Keys::isPreviewTrack, false);
  request.insert(Keys::isFromFilesApp, true);
  // A Files pick has no song-use notice behind it, so the metadata that importNewSongWithInfo
  // expects is built here, with the title as its only entry.
  QVariantMap metadata;
  SBMusicSongDictionary::insertValue(metadata, Keys::songTitle, info.completeBaseName());
  request.insert(Keys::metadata, metadata);
  importNewSongWithInfo(request);
}

// Only a song used in a screen the panel opened, and that carries a file, is taken:
// the song step and the editor's background-audio screen post the same notice.
void SBSongAudioController::didPickSongForUse(const Notification& notice) {
  const auto preview = previewScreen_.lock();
  const auto catalogue = catalogueScreen_.lock();
  // Senders are compared as bare addresses. The catalogue is first cast to
  // SBMusicBaseViewController because a base part can lie at another address than the whole
  // object, and the match needs the address of that base. A screen that is gone locks to null and
  // matches nothing.
  const bool fromOwnScreen =
      notice.sender && ((preview && notice.sender == static_cast<const void*>(preview.get())) ||
                        (catalogue && notice.sender == static_cast<const void*>(
                                                           static_cast<SBMusicBaseViewController*>(catalogue.get()))));
  if (!fromOwnScreen) return;
  if (notice.userInfo.value(Keys::fileURL).toUrl().isEmpty()) {
    qCWarning(lcSongs) << "A song was used without a file; nothing to import";
    return;
  }
  QVariantMap request = notice.userInfo;
  request.insert(Keys::metadata, SBSongImporter::metadataForRequest(request));
  importNewSongWithInfo(request);
  // Closes the picker or catalogue along with whatever lies on top of it; the import does not need
  // them and may still be running.
  presenter().dismiss(true);
}

// Starts one import at a time: if the importer refuses because another is running, the new pick is
// logged and dropped, not queued. The callback tests the weak pointer before touching the panel.
// Once started, the overlay stays up through the import and the loading that follows;
// importDidFail or one of the timeline's load calls takes it down.
void SBSongAudioController::importNewSongWithInfo(const QVariantMap& info) {
  const std::weak_ptr<ViewController> weakSelf = weak_from_this();
  const bool started =
      importer_.importSong(info, [this, weakSelf](const std::optional<QVariantMap>& record,
                                                  const std::optional<platform::foundation::Error>& error) {
        if (!weakSelf.lock()) return;
        if (record) {
          handleNewMusic(*record);
        } else {
          qCWarning(lcSongs) << "Song import failed:" << (error ? error->description() : QString());
          importDidFail();
        }
      });
  if (!started) {
    qCInfo(lcSongs) << "A song import is already running; the new pick waits for none";
    return;
  }
  // The overlay goes up with the import; the import does not wait for its animation.
  songAudioView().showProgressView(true);
}

void SBSongAudioController::importDidFail() {
  songAudioView().showProgressView(false);
  showAlertControllerOKWithTitle(localizedString(QStringLiteral("Error")), songAudioControllerImportErrorMessage());
}

// Everything is stored before setupAudio, which reads the URL, start time and volume back from the
// settings; called earlier, it would load the previous song. Start 0 and volume 1.0 replace the
// values chosen for that song. The whole record stays in memory, while the settings receive only
// the reduced attributes.
void SBSongAudioController::handleNewMusic(const QVariantMap& record) {
  musicDictionary_ = record;
  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  settings.setMusicSongURL(record.value(Keys::songDataURL).toUrl());
  settings.setMusicAlbumArtURL(record.value(Keys::songAlbumArtURL).toUrl());
  settings.setMusicAttributes(songAudioControllerStoredAttributes(record));
  settings.setMusicPlayOnRecord(true);
  NotificationCenter::defaultCenter().post(SBSongAudioPane::songPlayStatusNotification);
  settings.setMusicStartTime(0);
  settings.setMusicVolume(1.0);
  setupAudio();
  setupAudioDisplayWithDictionary();
}

void SBSongAudioController::songTimelineDidLoad(SBSongTimeline&) {
  SBSongAudioView& v = songAudioView();
  v.setStartButton().setEnabled(true);
  v.showProgressView(false);
}

// The settings keep the song that failed; only the start button, the overlay and the alert are
// dealt with here.
void SBSongAudioController::songTimelineDidFailToLoad(SBSongTimeline&) {
  SBSongAudioView& v = songAudioView();
  v.setStartButton().setEnabled(false);
  v.showProgressView(false);
  showAlertControllerOKWithTitle(
      localizedString(QStringLiteral("Song Unavailable")),
      localizedString(QStringLiteral("The song could not be loaded, please select it again")));
}

void SBSongAudioController::songTimelineDidReportProgress(SBSongTimeline&, double seconds) { showStartTime(seconds); }

void SBSongAudioController::songTimelinePlayingDidChange(SBSongTimeline&, bool playing) {
  sbShowSongPlaying(songAudioView().playButton(), playing);
}
