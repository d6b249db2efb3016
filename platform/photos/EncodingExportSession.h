#pragma once

#include "platform/media/ExportSession.h"
#include "platform/photos/AssetExportSession.h"

namespace platform::photos {

// Exports a library video by decoding and encoding it again (H.264 and AAC): at a
// sized preset the picture is fitted into the preset's frame, at any other preset
// (the quality presets) it keeps its own frame. It serves what copying the streams
// cannot: a preset smaller than the video, or a preset that is not a size.
class EncodingExportSession : public AssetExportSession {
 public:
  // Null for the pass-through preset, which only a stream copy serves.
  static std::shared_ptr<AssetExportSession> make(std::shared_ptr<const media::Asset> asset, const QString& presetName);

  std::shared_ptr<const media::Asset> asset() const override { return asset_; }
  QString presetName() const override { return presetName_; }
  void setOutputURL(const QUrl& url) override { outputURL_ = url; }
  QUrl outputURL() const override { return outputURL_; }
  void exportAsynchronously(std::function<void()> completion) override;
  void cancelExport() override { session_->cancelExport(); }
  Status status() const override { return static_cast<Status>(session_->status()); }
  float progress() const override { return session_->progress(); }
  foundation::Error error() const override { return session_->error(); }

 private:
  EncodingExportSession(std::shared_ptr<const media::Asset> asset, QString presetName,
                        std::shared_ptr<media::ExportSession> session)
      : asset_(std::move(asset)), presetName_(std::move(presetName)), session_(std::move(session)) {}

  std::shared_ptr<const media::Asset> asset_;
  QString presetName_;
  QUrl outputURL_;
  std::shared_ptr<media::ExportSession> session_;
};

}  // namespace platform::photos
