#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class PlayerLayer;
}

// The video surface of the radio's now-playing panel: a player layer the size of the
// view. The radio plays sound only, so the layer never gets a player and the view
// stays hidden, which makes the cover art spin instead. Main thread.
class SBSonbrixRadioPlayerLayerView : public platform::ui::View {
 public:
  SBSonbrixRadioPlayerLayerView();

  platform::ui::PlayerLayer& mediaPlayer() const { return *mediaPlayer_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::PlayerLayer> mediaPlayer_;
};
