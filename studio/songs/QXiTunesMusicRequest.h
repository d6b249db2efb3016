#pragma once

#include "studio/songs/SBMusicURLConnection.h"

#include <memory>

// The handle of one catalogue request. Cancelling stops the transfer, and the
// request's completion is not called again, also when its final call was already
// queued. Used on the main thread; cancelling a finished request does nothing.
class QXiTunesMusicRequest {
 public:
  // `connection` may be null: a request answered without a transfer.
  explicit QXiTunesMusicRequest(std::shared_ptr<SBMusicURLConnection> connection = {})
      : request_(std::move(connection)) {}

  const std::shared_ptr<SBMusicURLConnection>& request() const { return request_; }
  void cancelRequest();
  bool isCancelled() const { return cancelled_; }

 private:
  std::shared_ptr<SBMusicURLConnection> request_;
  bool cancelled_ = false;
};
