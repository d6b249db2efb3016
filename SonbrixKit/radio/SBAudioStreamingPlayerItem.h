#pragma once

#include "platform/media/StreamingDataSource.h"

#include <memory>

// One queued segment of a post's audio: where it comes from and where it starts
// within the post, in seconds.
struct SBAudioStreamingPlayerItem {
  std::shared_ptr<platform::media::StreamingDataSource> dataSource;
  double initialTime = 0;
};
