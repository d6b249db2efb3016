#include "platform/services/MprisMediaPlayer.h"

#include "platform/services/MprisObject.h"
#include "platform/services/NowPlayingInfoCenter.h"

namespace platform::services {

MprisMediaPlayer::MprisMediaPlayer(QDBusConnection connection)
    : connection_(std::move(connection)), object_(std::make_unique<MprisObject>(connection_)) {
  if (!connection_.isConnected()) return;
  connection_.registerVirtualObject(objectPath, object_.get());
  observation_ = NowPlayingInfoCenter::defaultCenter().observe([this] { follow(); });
  follow();
}

MprisMediaPlayer::~MprisMediaPlayer() {
  if (!connection_.isConnected()) return;
  if (listed_) connection_.unregisterService(serviceName);
  connection_.unregisterObject(objectPath);
}

void MprisMediaPlayer::follow() {
  const bool playing = !NowPlayingInfoCenter::defaultCenter().nowPlayingInfo().isEmpty();
  if (playing && !listed_) listed_ = connection_.registerService(serviceName);
  if (!playing && listed_) listed_ = !connection_.unregisterService(serviceName);
  if (listed_) object_->announceChanges();
}

}  // namespace platform::services
