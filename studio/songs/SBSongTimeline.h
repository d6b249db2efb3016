#pragma once

#include "platform/ui/lists/ScrollView.h"

#include <QUrl>

#include <memory>

class SBMusicAudioPlayer;
class SBSongTimeline;
class SBSongTimelineStrip;

namespace platform::media {
class AudioFileWaveformReader;
}

// What a song screen hears of its strip. Main thread.
class SBSongTimelineDelegate {
 public:
  virtual ~SBSongTimelineDelegate() = default;
  // The song is on the strip and the player ready: the screen enables Set Start
  // and takes its loading overlay down.
  virtual void songTimelineDidLoad(SBSongTimeline& timeline) = 0;
  // The song file is missing or holds no audio the player can decode; the strip
  // stays inert.
  virtual void songTimelineDidFailToLoad(SBSongTimeline& timeline) = 0;
  // The preview's position in seconds, every 0.2 s while reports are attached
  // (playing or not) and after each seek.
  virtual void songTimelineDidReportProgress(SBSongTimeline& timeline, double seconds) = 0;
  // The preview started or stopped, by a call or by reaching the song's end.
  virtual void songTimelinePlayingDidChange(SBSongTimeline& timeline, bool playing) = 0;
};

// The operations of a song strip, shared by the screens that show one: loads a song
// file's waveform onto the strip and a preview player on it, follows playback every
// 0.2 s, seeks while the user drags the strip (never when code scrolls it), and at
// the song's end stops and returns to the start time. The whole song spans the
// strip's 600 points, so content position x is the time x × duration / 600.
// Observes the strip's scroll view as its delegate. The strip and the delegate must
// outlive the timeline; the waveform reader and the player it owns never call back
// once released. Main thread only.
class SBSongTimeline : public platform::ui::ScrollViewDelegate {
 public:
  // How often the strip follows the preview, in seconds.
  static constexpr double progressInterval = 0.2;

  SBSongTimeline(SBSongTimelineStrip& strip, SBSongTimelineDelegate& delegate);
  ~SBSongTimeline() override;

  // Drops the current player and, with a file, reads its waveform onto the strip and
  // then binds a player on it (`bindPlayer`). Scrolling stays off until the player is
  // ready; an empty URL leaves the strip inert.
  void loadSong(const QUrl& file, double startTime, float volume);
  // Makes the preview player for `file` at `volume`; once loaded it puts the marker
  // and the play head at `startTime`, seeks there and attaches the progress reports.
  void bindPlayer(const QUrl& file, double startTime, float volume);

  SBMusicAudioPlayer* player() const { return player_.get(); }
  bool isPlaying() const { return playing_; }
  bool isScrubbing() const { return scrubbing_; }
  double startTime() const { return startTime_; }
  // Seconds of the song; 0 without a player.
  double duration() const;

  void play();
  void pause();
  void setVolume(float volume);
  // Makes the time under the play head (at most the duration) the start time and
  // moves the marker there; returns it. Playback does not move. 0 without a song.
  double setStartUnderPlayhead();

  // Stops the strip following the preview, as a screen does when it goes away.
  void detachProgressReports();
  // Attaches them again when a song is loaded, as the screen comes back.
  void attachProgressReports();

  // "mm minutes ss seconds" of the preview's position, for a screen reader.
  QString accessibilityScrollStatus() const;

  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& scrollView) override;

 private:
  void playerDidLoad();
  void progressDidChange(double seconds);
  void setPlaying(bool playing);
  double timeAtPosition(double x) const;
  double positionOfTime(double seconds) const;

  SBSongTimelineStrip& strip_;
  SBSongTimelineDelegate& delegate_;
  std::unique_ptr<SBMusicAudioPlayer> player_;
  std::shared_ptr<platform::media::AudioFileWaveformReader> audioFile_;
  double startTime_ = 0;
  bool scrubbing_ = false;
  bool playing_ = false;
};
