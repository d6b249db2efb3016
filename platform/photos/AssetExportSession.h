#pragma once

#include "platform/foundation/Error.h"
#include "platform/media/Asset.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace platform::photos {

// Writes a library video into a new file at a named preset. The library hands a
// session out; its receiver sets the output and starts it.
class AssetExportSession {
 public:
  enum class Status { Unknown = 0, Waiting = 1, Exporting = 2, Completed = 3, Failed = 4, Cancelled = 5 };

  virtual ~AssetExportSession() = default;

  // The video being exported; never null.
  virtual std::shared_ptr<const media::Asset> asset() const = 0;
  virtual QString presetName() const = 0;
  // A file URL; the container follows its extension (".mp4", ".m4v" or ".mov").
  virtual void setOutputURL(const QUrl& url) = 0;
  virtual QUrl outputURL() const = 0;

  // Starts the export; `completion` runs once, on a worker thread, when it has
  // completed, failed or been cancelled. Nothing is left at the output unless it completes.
  virtual void exportAsynchronously(std::function<void()> completion) = 0;
  virtual void cancelExport() = 0;

  virtual Status status() const = 0;
  virtual float progress() const = 0;  // 0 to 1
  virtual foundation::Error error() const = 0;
};

}  // namespace platform::photos
