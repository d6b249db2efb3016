/*
 * Hosts a player layer as the view's sublayer and resizes it to the view's bounds each time the
 * view is laid out.
 */
#include "SonbrixKit/radio/SBFeaturedPostMediaPlayerView.h"

#include "platform/ui/render/PlayerLayer.h"

SBFeaturedPostMediaPlayerView::SBFeaturedPostMediaPlayerView(const QRectF& frame)
    : View(frame), mediaPlayer_(std::make_shared<platform::ui::PlayerLayer>()) {
  setBackgroundColor(Qt::transparent);
  layer().addSublayer(mediaPlayer_);
}

void SBFeaturedPostMediaPlayerView::layoutSubviews() {
  View::layoutSubviews();
  mediaPlayer_->setFrame(bounds());
}
