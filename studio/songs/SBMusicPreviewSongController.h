#pragma once

#include "platform/ui/lists/ScrollView.h"
#include "studio/common/SBViewController.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>

class SBMusicAudioPlayer;
class SBMusicPreviewSongController;
class SBMusicPreviewSongView;

namespace platform::media {
class AudioExportSession;
class AudioFileWaveformReader;
}  // namespace platform::media
namespace platform::ui {
class BarButtonItem;
class Button;
}  // namespace platform::ui

// Told that the user closed the song preview without taking the song; the receiver
// dismisses it. Main thread.
class SBMusicPreviewSongControllerDelegate {
 public:
  virtual ~SBMusicPreviewSongControllerDelegate() = default;
  virtual void sbMusicPreviewSongControllerDidCancel(SBMusicPreviewSongController& preview) = 0;
};

// The song preview and trim screen: artwork, titles, play control, elapsed and
// remaining time, the song's waveform scrolling under a fixed playhead and, when
// asked for, Start and End buttons that mark a selection. Use posts the song-use
// notice with this screen as sender and the song dictionary, carrying the
// selection as "timeRange". Shown inside an SBMusicNavigationController.
// A library song is first exported to "SBSongTempAudioPreview.m4a" in the caches
// folder; Use stays disabled until the song has loaded, and after a failed export.
// Main thread only.
class SBMusicPreviewSongController : public SBViewController, public platform::ui::ScrollViewDelegate {
 public:
  static inline const QString previewFileName = QStringLiteral("SBSongTempAudioPreview.m4a");
  // Seconds between position reports while the screen is up.
  static constexpr double progressInterval = 0.2;
  static constexpr double loadingFadeSeconds = 0.32;

  SBMusicPreviewSongController();
  ~SBMusicPreviewSongController() override;

  void setMusicPreviewDelegate(std::weak_ptr<SBMusicPreviewSongControllerDelegate> delegate);
  // The song-use request: a library item ("musicMPItem") or a file ("fileURL", "fileName").
  void setMusicDictionary(const QVariantMap& dictionary);
  const QVariantMap& musicDictionary() const { return musicDictionary_; }
  void setShowTrimControls(bool show);
  bool showTrimControls() const { return showTrimControls_; }

  // The selection in seconds: 0 and the song's duration once loaded.
  double newMusicStartTime() const { return newMusicStartTime_; }
  double newMusicEndTime() const { return newMusicEndTime_; }

  // The preview file a library song is exported to, in the caches folder.
  static QUrl previewFileURL();

  SBMusicPreviewSongView& previewView();
  platform::ui::BarButtonItem& useButton() const { return *useButton_; }
  SBMusicAudioPlayer* musicAudioPlayer() const { return musicAudioPlayer_.get(); }
  // The reader of the file being previewed; null until the song is ready to read.
  platform::media::AudioFileWaveformReader* audioFile() const { return audioFile_.get(); }
  bool isPlaying() const { return playing_; }
  bool isScrubbingMusic() const { return scrubbingMusic_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  platform::ui::StatusBarStyle preferredStatusBarStyle() const override;

  void play();
  void pause();
  void didPressPlay();
  void didSelectSetStart();
  void didSelectSetEnd();
  void didPressUseAudio();
  void didCancelAudio();

  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

 private:
  void setupAudio();
  void setupAudioDisplayWithDictionary();
  void loadAudioFileFromiPodURL(const QUrl& assetURL);
  void exportFailed();
  void setupAudioWaveFormWithURL(const QUrl& file);
  void setupMusicPlayerNotficationWithAudioURL(const QUrl& file);
  void musicPlayerLoaded();
  void reportProgress(double seconds);
  void updateTrimButtonsForTime(double seconds);
  void showLoadingView(bool show, std::function<void()> completion = {});
  void setTrimTitle(platform::ui::Button& button, const QString& name, double seconds, const QString& format);
  std::weak_ptr<SBMusicPreviewSongController> weakSelf();

  std::shared_ptr<SBMusicAudioPlayer> musicAudioPlayer_;
  bool showTrimControls_ = false;
  bool playing_ = false;
  bool scrubbingMusic_ = false;
  std::weak_ptr<SBMusicPreviewSongControllerDelegate> musicPreviewDelegate_;
  QVariantMap musicDictionary_;
  std::shared_ptr<platform::media::AudioFileWaveformReader> audioFile_;
  std::shared_ptr<platform::media::AudioExportSession> exportSession_;
  std::shared_ptr<SBMusicPreviewSongView> previewView_;
  std::shared_ptr<platform::ui::BarButtonItem> useButton_;
  double newMusicStartTime_ = 0;
  double newMusicEndTime_ = 0;
};
