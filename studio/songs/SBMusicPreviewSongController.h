#pragma once

#include "platform/ui/controllers/ViewController.h"

#include <QVariantMap>

#include <memory>

class SBMusicPreviewSongController;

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
class SBMusicPreviewSongController : public platform::ui::ViewController {
 public:
  SBMusicPreviewSongController();
  ~SBMusicPreviewSongController() override;

  void setMusicPreviewDelegate(std::weak_ptr<SBMusicPreviewSongControllerDelegate> delegate);
  // The song-use request: a library item ("musicMPItem") or a file ("fileURL", "fileName").
  void setMusicDictionary(const QVariantMap& dictionary);
  const QVariantMap& musicDictionary() const { return musicDictionary_; }
  void setShowTrimControls(bool show);

  // The selection in seconds: 0 and the song's duration once loaded.
  double newMusicStartTime() const { return newMusicStartTime_; }
  double newMusicEndTime() const { return newMusicEndTime_; }

 private:
  std::weak_ptr<SBMusicPreviewSongControllerDelegate> musicPreviewDelegate_;
  QVariantMap musicDictionary_;
  bool showTrimControls_ = false;
  double newMusicStartTime_ = 0;
  double newMusicEndTime_ = 0;
};
