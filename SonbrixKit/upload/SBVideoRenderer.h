#pragma once

#include "SonbrixKit/core/foundation/SBTask.h"
#include "SonbrixKit/upload/SBVideoRendererResult.h"
#include "platform/foundation/Error.h"
#include "platform/media/Asset.h"
#include "platform/reactive/Signal.h"

#include <QSize>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class SBExportJob;

// Re-renders a video into a file a network accepts. Subclasses choose the render;
// the base runs it, reports progress and builds the result. Every render writes a
// file of its own in the temporary folder, so renders never clobber each other;
// the caller owns a finished render's files. Main thread.
class SBVideoRenderer : public std::enable_shared_from_this<SBVideoRenderer> {
 public:
  using Error = platform::foundation::Error;
  // Fraction done (0 to 1) and the output's length in seconds.
  using Progress = std::function<void(double fraction, double duration)>;
  // Called with rising fractions while the export runs and once with 1.0 when the
  // output is complete; the aspect-ratio code and the thumbnail come with the last.
  using CompletionHandler =
      std::function<void(double fraction, double duration, int64_t contentRatio, const QImage& thumbnail)>;
  using ErrorHandler = std::function<void(const Error& error)>;

  virtual ~SBVideoRenderer();

  // Sends one std::shared_ptr<SBVideoRendererResult> and completes, or fails. Cold:
  // each subscription renders; disposing of it cancels the render.
  platform::reactive::Signal renderVideoURL(const QUrl& source, Progress progress);
  // The same, run at once.
  std::shared_ptr<SBTask> renderVideoURL(const QUrl& source, Progress progress, SBTask::Completion completion);
  // Cancels this renderer's running render; its error handler gets the cancel error.
  void cancelRender();

  // No file at `source`: the error handler gets "could not create file".
  void renderVideoURL(const QUrl& source, const QUrl& output, CompletionHandler completion, ErrorHandler failure);
  virtual void renderVideoAsset(const std::shared_ptr<platform::media::Asset>& asset, const QUrl& output,
                                CompletionHandler completion, ErrorHandler failure) = 0;

 protected:
  // The square render: `dimension` of width 0 or less takes the picture's longer side;
  // `limitSeconds` cuts the output. A source that already fits is copied.
  void renderSquaredVideoAsset(const std::shared_ptr<platform::media::Asset>& asset, const QUrl& output,
                               QSize dimension, double limitSeconds, CompletionHandler completion,
                               ErrorHandler failure);
  // The asset's last video track; none: `failure` gets "could not create file".
  static std::optional<platform::media::AssetTrack> lastVideoTrack(const platform::media::Asset& asset,
                                                                   const ErrorHandler& failure);
  // Starts `job`, which replaces the running one; whether that one was cancelled.
  bool start(std::shared_ptr<SBExportJob> job, bool cancelRunning);

 private:
  std::shared_ptr<SBExportJob> job_;
};
