#pragma once

#include "SonbrixKit/core/session/SBSessionDelegate.h"

// A flow's result that asks the host for its music-tag screen: the social layer's
// tag-music model implements it and finishes its flow with itself, held in the
// result as std::shared_ptr<SBMusicTagRequest>.
class SBMusicTagRequest {
 public:
  virtual ~SBMusicTagRequest() = default;
  // Receives the tagged music.
  virtual SBSessionDelegate::MusicTagCompletion completedTag() const = 0;
};
