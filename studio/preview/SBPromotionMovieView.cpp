/*
 * Plays a movie file through an inner video player view and passes that view's ready and end
 * reports to the current delegate. loadMovie loads the tracks asynchronously, then gives the
 * player an item made from a composition of the asset. Playback calls are forwarded straight to
 * the inner view.
 */
#include "studio/preview/SBPromotionMovieView.h"

#include "platform/media/Composition.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/URLAsset.h"
#include "studio/preview/SBVideoPlayerView.h"

// Hands the player view's reports on to whoever listens to the movie view now.
class SBPromotionMovieView::Relay : public SBVideoPlayerViewDelegate {
 public:
  explicit Relay(SBPromotionMovieView& owner) : owner_(owner) {}
  void playerReady() override {
    // The owner's delegate is looked up at each report, so it can be changed or cleared at any
    // time without touching the player view.
    if (owner_.delegate_) owner_.delegate_->playerReady();
  }
  void playerDidReachEnd() override {
    if (owner_.delegate_) owner_.delegate_->playerDidReachEnd();
  }

 private:
  SBPromotionMovieView& owner_;
};

SBPromotionMovieView::SBPromotionMovieView()
    : movie_(std::make_shared<SBVideoPlayerView>()), relay_(std::make_shared<Relay>(*this)) {
  movie_->setPlayerForVideoLayer();
  movie_->setDelegate(relay_);
  movie_->setUserInteractionEnabled(false);
  setClipsToBounds(true);
  addSubview(movie_);
}

// The relay holds a plain reference to this object, so it is detached before the object goes away.
SBPromotionMovieView::~SBPromotionMovieView() { movie_->setDelegate({}); }

void SBPromotionMovieView::loadMovie(const QUrl& movie) {
  if (asset_) asset_->cancelLoading();
  asset_ = platform::media::URLAsset::create(movie);
  // weak_from_this() is empty unless a shared_ptr owns the view; the callback would then return
  // without showing anything.
  const std::weak_ptr<View> weakSelf = weak_from_this();
  asset_->loadTracksAsynchronously([weakSelf] {
    const auto self = std::static_pointer_cast<SBPromotionMovieView>(weakSelf.lock());
    // cleanupPlayerItem() resets asset_, so a load that finishes after it is dropped here.
    if (!self || !self->asset_ || !self->asset_->asset()) return;
    self->movie_->synchronizePlayerWithItem(
        platform::media::PlayerItem::create(platform::media::Composition::withAsset(*self->asset_->asset())), {});
  });
}

void SBPromotionMovieView::play() { movie_->play(); }
void SBPromotionMovieView::pause() { movie_->pause(); }
bool SBPromotionMovieView::isPlaying() const { return movie_->playing(); }
void SBPromotionMovieView::setVolume(double volume) { movie_->setVolume(float(volume)); }
void SBPromotionMovieView::seekToStart() { movie_->seekToTime(0); }

void SBPromotionMovieView::cleanupPlayerItem() {
  if (asset_) asset_->cancelLoading();
  asset_.reset();
  movie_->cleanupPlayerItem();
}

void SBPromotionMovieView::layoutSubviews() {
  SBMoviePlayerView::layoutSubviews();
  movie_->setFrame(bounds());
}
