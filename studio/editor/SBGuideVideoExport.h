#pragma once

#include "platform/foundation/Error.h"
#include "platform/image/Image.h"

#include <QRectF>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace platform::media {
class Asset;
class ExportSession;
}  // namespace platform::media
class SBAppTimer;
class SBClipAsset;
class SBVocalyneAsset;

// Renders a guide video placed in a grid cell as the project's whole video: the
// kept range of the video's last video track, cropped to the cell window and turned
// by the placement, drawn into its cell over black at the project's dimension. Then
// writes its sound (silence for a video without sound) as the cell clip's new M4A
// file. A failed pass deletes every file this export wrote. Main thread.
class SBGuideVideoExport : public std::enable_shared_from_this<SBGuideVideoExport> {
 public:
  // Where the guide video goes: `rect` is the cell window in the placed video,
  // normalised to 0..1; `rotation` in radians; the kept range in seconds.
  struct Placement {
    QRectF rect;
    double rotation = 0;
    double startTime = 0;
    double endTime = 0;
  };
  // (poster or null, audio file or empty, error or none, progress 0 to 1). Progress
  // below 1 reports the video pass (at most 0.95, every 0.1 s); exactly one call
  // has progress 1 and ends the export.
  using Completion = std::function<void(const platform::image::Image& poster, const QUrl& audio,
                                        const std::optional<platform::foundation::Error>& error, double progress)>;
  static inline const QString errorDomain = QStringLiteral("co.sonbrix.vocalyne");
  static constexpr double progressInterval = 0.1;
  static constexpr double largestVideoProgress = 0.95;

  // Starts the export of `source` at `presetName` into `project`'s next video file
  // and `clip`'s next audio file. Without a video track in `source` the completion
  // gets an error at once (and the answer is null). The export keeps itself alive until it ends.
  static std::shared_ptr<SBGuideVideoExport> start(std::shared_ptr<const platform::media::Asset> source,
                                                   const QString& presetName, std::shared_ptr<SBVocalyneAsset> project,
                                                   std::shared_ptr<SBClipAsset> clip, const Placement& placement,
                                                   Completion completion);

  ~SBGuideVideoExport();

  // The picture of the cell window in the guide video's displayed pixels, bottom-left origin.
  static QRectF cropRect(const QSizeF& displayedSize, const QRectF& placementRect);

  // The project video it writes.
  const QUrl& videoURL() const { return videoURL_; }

 private:
  SBGuideVideoExport() = default;
  void videoPassEnded();
  void writeAudio(const std::shared_ptr<const platform::media::Asset>& exported, double seconds);
  void fail(const platform::foundation::Error& error);

  std::shared_ptr<platform::media::ExportSession> videoSession_;
  std::unique_ptr<SBAppTimer> progressTimer_;
  std::shared_ptr<SBClipAsset> clip_;
  QUrl videoURL_;
  QUrl audioURL_;
  Completion completion_;
  std::shared_ptr<SBGuideVideoExport> keepAlive_;
};
