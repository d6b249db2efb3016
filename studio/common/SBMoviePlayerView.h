#pragma once

#include "platform/ui/views/View.h"

#include <QUrl>

// A view that plays one movie, as the composition folder's player view does. The
// studio's promotion views hold one through this interface so they need not know
// the player behind it. Main thread only.
class SBMoviePlayerView : public platform::ui::View {
 public:
  // Receives the player's reports on the main thread.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void playerReady() {}
    virtual void playerDidReachEnd() {}
  };

  // Not owned; null stops the reports.
  virtual void setPlayerDelegate(Delegate* delegate) = 0;
  // Starts loading the movie; `playerReady` follows once it can play, never for a movie that cannot load.
  virtual void loadMovie(const QUrl& movie) = 0;
  virtual void play() = 0;
  virtual void pause() = 0;
  virtual bool isPlaying() const = 0;
  // 0 (muted) to 1.
  virtual void setVolume(double volume) = 0;
  virtual void seekToStart() = 0;
  // Lets go of the loaded movie; the view stays, empty.
  virtual void cleanupPlayerItem() = 0;
};
