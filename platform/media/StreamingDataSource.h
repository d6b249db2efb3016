#pragma once

#include <QUrl>

namespace platform::media {

// Where one item of a streaming player's queue comes from: a remote media file
// (a stream segment) and, when its provider knows it, how long it plays. The
// hint stands for the item's duration until the item is decoded.
class StreamingDataSource {
 public:
  explicit StreamingDataSource(QUrl url) : url_(std::move(url)) {}

  const QUrl& url() const { return url_; }
  double durationHint() const { return durationHint_; }
  void setDurationHint(double seconds) { durationHint_ = seconds; }

 private:
  QUrl url_;
  double durationHint_ = 0;
};

}  // namespace platform::media
