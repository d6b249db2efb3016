#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/ExportSession.h"
#include "studio/common/SBAppTimer.h"
#include "studio/composition/SBAppAVAssetExportSession.h"

#include <QImage>
#include <QUrl>

#include <memory>
#include <mutex>
#include <variant>

// The holder of one running render: the export, its progress timer and the
// first composed frame. A render makes a fresh holder and drops it when it
// ends or is cancelled. Used on the main thread, except `thumbnail`, which the
// export's delegate may set from the export's queue.
class SBVideoExportSession {
 public:
  // A re-encoding export with writer settings, or a preset export.
  using Session =
      std::variant<std::shared_ptr<SBAppAVAssetExportSession>, std::shared_ptr<platform::media::ExportSession>>;

  const Session& session() const { return session_; }
  void setSession(Session session) { session_ = std::move(session); }
  // Created with the holder; the render schedules it.
  SBAppTimer& progressTimer() { return progressTimer_; }
  QImage thumbnail() const;
  void setThumbnail(const QImage& image);

  // What the renders ask of either kind of export; nothing set answers 0, unknown, no error, an empty URL.
  float progress() const;
  platform::media::ExportSession::Status status() const;
  platform::foundation::Error error() const;
  QUrl outputURL() const;
  void cancelExport();

 private:
  Session session_;
  SBAppTimer progressTimer_;
  mutable std::mutex thumbnailMutex_;
  QImage thumbnail_;
};
