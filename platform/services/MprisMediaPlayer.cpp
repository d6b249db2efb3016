#include "platform/services/MprisMediaPlayer.h"

#include "platform/services/MprisObject.h"
#include "platform/services/NowPlayingInfoCenter.h"

namespace platform::services {

MprisMediaPlayer::MprisMediaPlayer(QDBusConnection connection)
    : connection_(std::move(connection)), object_(std::make_unique<MprisObject>(connection_)) {
  if (!connection_.isConnected()) return;
  observation_ = NowPlayingInfoCenter::defaultCenter().observe([this] { follow(); });
  follow();
}

MprisMediaPlayer::~MprisMediaPlayer() {
  if (listed_) unlist();
}

void MprisMediaPlayer::follow() {
  const bool playing = !NowPlayingInfoCenter::defaultCenter().nowPlayingInfo().isEmpty();
  if (playing && !listed_) list();
  if (!playing && listed_) unlist();
  object_->follow(listed_);
}

// The object answers only while the name is the program's: without the name no
// desktop looks for it, and a client that finds it anyway has nothing to talk to.
void MprisMediaPlayer::list() {
  if (!connection_.registerVirtualObject(objectPath, object_.get())) return;
  listed_ = connection_.registerService(serviceName);
  if (!listed_) connection_.unregisterObject(objectPath);
}

void MprisMediaPlayer::unlist() {
  connection_.unregisterService(serviceName);
  connection_.unregisterObject(objectPath);
  listed_ = false;
}

}  // namespace platform::services
