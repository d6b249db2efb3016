#pragma once

#include "platform/foundation/DispatchQueue.h"
#include "platform/photos/AssetExportSession.h"

#include <QSize>

#include <atomic>
#include <mutex>
#include <optional>

namespace platform::photos {

// Exports a video by copying its streams, unchanged, into a new MP4 or QuickTime
// file with its index at the front. It serves the pass-through preset, and a
// sized preset ("...1280x720") whenever the video already fits that frame, so
// nothing needs to be encoded again.
class StreamCopyExportSession : public AssetExportSession,
                                public std::enable_shared_from_this<StreamCopyExportSession> {
 public:
  // Null when the preset asks for a smaller frame than the video's.
  static std::shared_ptr<AssetExportSession> make(std::shared_ptr<const media::Asset> asset, const QString& presetName);
  // The frame a preset name gives; nothing for the pass-through preset or an unknown name.
  static std::optional<QSize> presetFrame(const QString& presetName);

  std::shared_ptr<const media::Asset> asset() const override { return asset_; }
  QString presetName() const override { return presetName_; }
  void setOutputURL(const QUrl& url) override { outputURL_ = url; }
  QUrl outputURL() const override { return outputURL_; }
  void exportAsynchronously(std::function<void()> completion) override;
  void cancelExport() override { cancelled_ = true; }
  Status status() const override { return status_; }
  float progress() const override { return progress_; }
  foundation::Error error() const override;

 private:
  StreamCopyExportSession(std::shared_ptr<const media::Asset> asset, QString presetName)
      : asset_(std::move(asset)), presetName_(std::move(presetName)) {}
  // The whole copy, on the worker thread; false with `error_` set on failure.
  bool copy();
  bool fail(const foundation::Error& error);

  std::shared_ptr<const media::Asset> asset_;
  QString presetName_;
  QUrl outputURL_;
  std::shared_ptr<foundation::DispatchQueue> queue_;
  std::atomic<bool> cancelled_ = false;
  std::atomic<float> progress_ = 0;
  std::atomic<Status> status_ = Status::Unknown;
  mutable std::mutex errorMutex_;
  foundation::Error error_;
};

}  // namespace platform::photos
