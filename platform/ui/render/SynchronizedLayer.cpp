#include "platform/ui/render/SynchronizedLayer.h"

#include "platform/media/PlayerItem.h"

namespace platform::ui {

double SynchronizedLayer::currentTime() const {
  const auto item = playerItem_.lock();
  return item ? item->currentTime().seconds() : 0.0;
}

}  // namespace platform::ui
