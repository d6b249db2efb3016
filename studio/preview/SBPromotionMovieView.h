#pragma once

#include "studio/common/SBMoviePlayerView.h"

#include <memory>

namespace platform::media {
class URLAsset;
}
class SBVideoPlayerView;

// The movie of the studio's promotion cards: a movie file of the resources played by
// a video player view that fills this view, its picture filling it too (cut at the
// sides where the shapes differ). Main thread; create it with make_shared.
class SBPromotionMovieView : public SBMoviePlayerView {
 public:
  SBPromotionMovieView();
  ~SBPromotionMovieView() override;

  void setPlayerDelegate(Delegate* delegate) override { delegate_ = delegate; }
  void loadMovie(const QUrl& movie) override;
  void play() override;
  void pause() override;
  bool isPlaying() const override;
  void setVolume(double volume) override;
  void seekToStart() override;
  void cleanupPlayerItem() override;
  void layoutSubviews() override;

 private:
  class Relay;

  std::shared_ptr<SBVideoPlayerView> movie_;
  std::shared_ptr<Relay> relay_;
  std::shared_ptr<platform::media::URLAsset> asset_;
  Delegate* delegate_ = nullptr;
};
