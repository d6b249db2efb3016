/*
 * Marks a request as cancelled and stops its connection, if any.
 */
#include "studio/songs/QXiTunesMusicRequest.h"

void QXiTunesMusicRequest::cancelRequest() {
  // Not reset, so completions already queued find it when they run.
  cancelled_ = true;
  if (request_) request_->cancelRequest();
}
