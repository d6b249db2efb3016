#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/photos/MediaPickerController.h"
#include "platform/ui/controllers/DocumentPickerViewController.h"
#include "studio/common/SBSongAudioPane.h"
#include "studio/common/SBViewController.h"
#include "studio/songs/SBMusicPreviewSongController.h"
#include "studio/songs/SBMusicTopSongViewController.h"
#include "studio/songs/SBSongImporter.h"
#include "studio/songs/SBSongTimeline.h"

#include <QVariantMap>

#include <memory>

class SBSongAudioView;

// The guide-song panel of the metronome and song settings: chooses a song from the
// music library (through the song preview), the catalogue or Files, imports it into
// the share folder and keeps it in the studio settings with its start time, volume
// and play-while-recording switch, which it keeps exclusive with the metronome's.
// Shows the song on a strip to preview it and set where it starts. Only songs picked
// through screens it opened itself, or chosen in Files, are imported; the settings
// change only when an import succeeds. Main thread only.
class SBSongAudioController : public SBViewController,
                              public SBSongAudioPane,
                              public SBSongTimelineDelegate,
                              public SBMusicPreviewSongControllerDelegate,
                              public SBMusicTopSongViewControllerDelegate,
                              public platform::photos::MediaPickerControllerDelegate,
                              public platform::ui::DocumentPickerDelegate {
 public:
  // The panel as the storyboard makes it.
  static std::shared_ptr<SBSongAudioController> create();
  ~SBSongAudioController() override;

  SBSongAudioView& songAudioView();
  SBSongTimeline& timeline() { return *timeline_; }
  bool playing() const { return timeline_ && timeline_->isPlaying(); }
  // At creation the stored song attributes; after an import the imported song record.
  const QVariantMap& musicDictionary() const { return musicDictionary_; }
  bool isImporting() const { return importer_.isImporting(); }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Loads the stored song onto the strip; without one the strip stays inert.
  void setupAudio();
  // Fills artwork, titles, switch, volume and start label from the settings.
  void setupAudioDisplayWithDictionary();

  void play();
  void pause() override;
  void didPressPlay();
  void didSelectSetStart();
  void didSwitchMusic();
  void didSwitchVolume();
  void didSwitchVolumeFinished();
  void didSeek();
  // The source sheet: My Music, Find Music, From Files, Cancel.
  void didPressSelectSong(platform::ui::View& sender);
  // Opens the music-library picker once access is granted; else the permission alert.
  void handleMyMusic();
  void showiTunesMusicPicker();
  void showAddMusicPermissionsAlert();
  void showFindMusic();
  void handleAddFromFiles();
  // Imports a song-use request that carries its "metadata".
  void importNewSongWithInfo(const QVariantMap& info);

  void mediaPickerDidPickMediaItems(platform::photos::MediaPickerController& picker,
                                    const std::vector<platform::photos::MusicItem>& items) override;
  void mediaPickerDidCancel(platform::photos::MediaPickerController& picker) override;
  void documentPickerDidPickDocumentsAtURLs(platform::ui::DocumentPickerViewController& picker,
                                            const std::vector<QUrl>& urls) override;
  void sbMusicPreviewSongControllerDidCancel(SBMusicPreviewSongController& preview) override;
  void sbMusicTopSongViewControllerCancel(SBMusicTopSongViewController& controller) override;

  void songTimelineDidLoad(SBSongTimeline& timeline) override;
  void songTimelineDidFailToLoad(SBSongTimeline& timeline) override;
  void songTimelineDidReportProgress(SBSongTimeline& timeline, double seconds) override;
  void songTimelinePlayingDidChange(SBSongTimeline& timeline, bool playing) override;

 private:
  SBSongAudioController();
  void didPickSongForUse(const platform::foundation::Notification& notice);
  void didChangeMetronome();
  void handleNewMusic(const QVariantMap& record);
  void importDidFail();
  void showDRMWarningWithPicker(platform::ui::ViewController& picker);
  void showMusicAppWarningWithPicker(platform::ui::ViewController& picker);
  // The container the pickers are presented from; the panel itself when it stands alone.
  platform::ui::ViewController& presenter();
  void showStartTime(double seconds);

  std::unique_ptr<SBSongTimeline> timeline_;
  SBSongImporter importer_;
  bool requestedSong_ = false;
  QVariantMap musicDictionary_;
  // The screens opened from the panel whose song-use notices it takes.
  std::weak_ptr<SBMusicPreviewSongController> previewScreen_;
  std::weak_ptr<SBMusicTopSongViewController> catalogueScreen_;
  platform::foundation::Observation songUseObservation_;
  platform::foundation::Observation metronomeObservation_;
};
