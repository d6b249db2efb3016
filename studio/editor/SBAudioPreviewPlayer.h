#pragma once

#include <QUrl>

#include <functional>
#include <memory>

class SBAudioShareOverlay;
class SBMusicAudioPlayer;

// The audio offer's player of the rendered mix: it plays the file through the audio
// session and keeps the offer's play button, time slider and remaining time in step,
// spoken as minutes and seconds. At the end it stops and goes back to the start.
// Seeking moves the position without changing whether it plays. Main thread only.
class SBAudioPreviewPlayer : public std::enable_shared_from_this<SBAudioPreviewPlayer> {
 public:
  // The offer the player drives; null once it has gone.
  using OverlaySource = std::function<SBAudioShareOverlay*()>;

  static std::shared_ptr<SBAudioPreviewPlayer> create(OverlaySource overlay);

  // Replaces the player with one for `file` and plays it from the start.
  void createAudioPlayerWithURL(const QUrl& file);
  void handlePlayPause();
  // The slider moved: the player goes to its whole second. The finger lifted: it plays.
  void didSeek();
  void didSeekFinish();
  // Pauses and drops the player.
  void stop();

  SBMusicAudioPlayer* player() const { return player_.get(); }
  bool isPlaying() const { return isPlaying_; }

 private:
  explicit SBAudioPreviewPlayer(OverlaySource overlay);
  void didReachTime(double seconds);
  void showPlayButton(bool playing);

  OverlaySource overlay_;
  std::shared_ptr<SBMusicAudioPlayer> player_;
  bool isPlaying_ = false;
};
