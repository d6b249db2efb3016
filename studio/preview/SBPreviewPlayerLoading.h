#pragma once

#include "platform/media/MediaTime.h"

#include <QUrl>
#include <QVariantList>

#include <functional>
#include <memory>

namespace platform::ui {
class View;
}

// What the preview builders need of the preview player view: its two loaders.
// Each completion runs once on the main thread when the first picture can be
// shown (or at once when the file has no video).
class SBPreviewPlayerLoading {
 public:
  virtual ~SBPreviewPlayerLoading() = default;

  // The project's composite video with one audio entry per clip.
  virtual void loadVideo(const QUrl& videoURL, const QVariantList& audioMetadata, bool loop,
                         std::function<void()> completion) = 0;
  // A just-recorded take in its cell: `startTime` in the take's file, `resumeRecordingTime` on the project timeline.
  virtual void loadRecordedPreviewVideo(const QUrl& videoURL, const platform::media::MediaTime& startTime,
                                        const platform::media::MediaTime& resumeRecordingTime,
                                        const QVariantList& audioMetadata, bool loop,
                                        std::function<void()> completion) = 0;
};
