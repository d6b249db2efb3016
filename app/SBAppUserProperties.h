#pragma once

#include "platform/reactive/Disposable.h"

#include <memory>

class SBSession;

// Keeps the analytics user properties told of the signed-in user's record: its
// counts, collaboration setting, playlists, bio, linked YouTube and Instagram names,
// instruments and birth month, from the current record on and at every change.
namespace SBAppUserProperties {
// Delivered on the main thread; disposing stops following.
platform::reactive::Disposable follow(const std::shared_ptr<SBSession>& session);
}  // namespace SBAppUserProperties
