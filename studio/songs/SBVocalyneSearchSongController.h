#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/photos/MediaPickerController.h"
#include "studio/common/SBViewController.h"
#include "studio/songs/SBMusicPreviewSongController.h"
#include "studio/songs/SBMusicTopSongViewController.h"
#include "studio/songs/SBSongImporter.h"
#include "studio/songs/SBSongTimeline.h"

#include <QVariantMap>

#include <memory>

class SBVocalyneSearchSongView;

// The new-project song step, between the start menu and the layout picker: the
// user may pick a guide song from the music library ("My Music", previewed first)
// or the catalogue ("Find Music"), which is imported into the guide-song files and
// stored in the music settings (playing while recording, from 0, at full volume,
// the metronome off), then played on the strip where "Set Start" picks its start.
// NEXT ("showFrames") goes on to the layout picker, with or without a song.
// Only songs picked in screens this step opened are imported. Main thread only.
class SBVocalyneSearchSongController : public SBViewController,
                                       public SBMusicTopSongViewControllerDelegate,
                                       public SBMusicPreviewSongControllerDelegate,
                                       public platform::photos::MediaPickerControllerDelegate,
                                       public SBSongTimelineDelegate {
 public:
  static inline const QString showFramesSegue = QStringLiteral("showFrames");

  // The step with its segue to the layout picker.
  static std::shared_ptr<SBVocalyneSearchSongController> create();
  ~SBVocalyneSearchSongController() override;

  SBVocalyneSearchSongView& songAudioView();
  SBSongTimeline& timeline();
  // The imported song record; empty until a song is imported.
  const QVariantMap& musicDictionary() const { return musicDictionary_; }
  bool isPlaying() const;
  // Whether a picker this step opened is in front of it.
  bool requestedSong() const { return requestedSong_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void prepareForSegue(platform::ui::StoryboardSegue& segue, const QVariant& sender) override;

  void didPressSelectSong();
  void didPressPlay();
  void didSelectSetStart();
  // Moves playback to the beginning of the song.
  void didSeek();
  void didSelectNext();

  void mediaPickerDidPickMediaItems(platform::photos::MediaPickerController& picker,
                                    const std::vector<platform::photos::MusicItem>& items) override;
  void mediaPickerDidCancel(platform::photos::MediaPickerController& picker) override;
  void sbMusicPreviewSongControllerDidCancel(SBMusicPreviewSongController& preview) override;
  void sbMusicTopSongViewControllerCancel(SBMusicTopSongViewController& controller) override;

  void songTimelineDidLoad(SBSongTimeline& timeline) override;
  void songTimelineDidFailToLoad(SBSongTimeline& timeline) override;
  void songTimelineDidReportProgress(SBSongTimeline& timeline, double seconds) override;
  void songTimelinePlayingDidChange(SBSongTimeline& timeline, bool playing) override;

 private:
  SBVocalyneSearchSongController();

  void showMusicLibrary();
  void showCatalogue();
  void presentPicker(const std::shared_ptr<platform::ui::ViewController>& picker);
  void dismissPickers();
  void didPickSongForUse(const platform::foundation::Notification& notice);
  bool isOwnPick(const void* sender) const;
  void importNewSongWithInfo(const QVariantMap& info);
  void handleNewMusic(const QVariantMap& record);
  void setupAudioDisplayWithDictionary();
  void setupAudio();
  void setNextButton();

  std::shared_ptr<SBVocalyneSearchSongView> songAudioView_;
  std::unique_ptr<SBSongTimeline> timeline_;
  bool requestedSong_ = false;
  QVariantMap musicDictionary_;
  SBSongImporter importer_;
  // The pickers this step opened, whose song-use notices it takes.
  std::weak_ptr<SBMusicPreviewSongController> openedPreview_;
  std::weak_ptr<SBMusicTopSongViewController> openedCatalogue_;
  platform::foundation::Observation songUseObserver_;
};
