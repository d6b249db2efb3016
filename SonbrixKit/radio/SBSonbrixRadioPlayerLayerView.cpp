/*
 * Keeps one player layer inside a transparent view and stretches it to the view's bounds at each
 * layout pass.
 */
#include "SonbrixKit/radio/SBSonbrixRadioPlayerLayerView.h"

#include "platform/ui/render/PlayerLayer.h"

SBSonbrixRadioPlayerLayerView::SBSonbrixRadioPlayerLayerView()
    : mediaPlayer_(std::make_shared<platform::ui::PlayerLayer>()) {
  setBackgroundColor(Qt::transparent);
  layer().addSublayer(mediaPlayer_);
}

void SBSonbrixRadioPlayerLayerView::layoutSubviews() {
  View::layoutSubviews();
  mediaPlayer_->setFrame(bounds());
}
