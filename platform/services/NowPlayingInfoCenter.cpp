/*
 * Keeps the current dictionary and calls the observers once it is stored, so an observer that
 * reads it back sees the new one.
 */
#include "platform/services/NowPlayingInfoCenter.h"

namespace platform::services {

NowPlayingInfoCenter& NowPlayingInfoCenter::defaultCenter() {
  static NowPlayingInfoCenter center;
  return center;
}

void NowPlayingInfoCenter::setNowPlayingInfo(QVariantMap info) {
  info_ = std::move(info);
  std::erase_if(observers_, [](const std::weak_ptr<Observer>& observer) { return observer.expired(); });
  // Walks a copy, since an observer may register another one during its call.
  for (const auto& observer : std::vector(observers_)) {
    if (const auto alive = observer.lock()) (*alive)();
  }
}

std::shared_ptr<void> NowPlayingInfoCenter::observe(Observer observer) {
  auto token = std::make_shared<Observer>(std::move(observer));
  observers_.push_back(token);
  return token;
}

}  // namespace platform::services
