#pragma once

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/MediaClock.h"
#include "platform/ui/views/View.h"
#include "studio/recording/SBCameraScreenPreview.h"

#include <functional>
#include <memory>

class SBMetronome;

// The project preview behind the camera as the camera screen sees it, for tests
// that exercise the screen rather than the preview: a plain view that reports
// itself playing once loaded (unless told not to) and counts its tear-downs.
class ScreenPreviewStandIn final : public SBCameraScreenPreview {
 public:
  explicit ScreenPreviewStandIn(const QRectF& frame, bool plays = true)
      : view(std::make_shared<platform::ui::View>(frame)), plays(plays) {}

  std::shared_ptr<platform::ui::View> previewView() override { return view; }
  bool isPreviewing() const override { return plays; }
  void teardown() override { ++teardowns; }
  void setMetronome(std::weak_ptr<SBMetronome> given) override { metronome = std::move(given); }
  void setProgressBlock(std::function<void(double)> block) override { progress = std::move(block); }
  void loadVocalyne(const std::shared_ptr<SBVocalyneAsset>&, SBCameraView&, std::function<void()> completion) override {
    platform::foundation::DispatchQueue::main().async(completion);
  }
  void prepareToRecordAtStartTime(double, std::function<void()> completion) override {
    platform::foundation::DispatchQueue::main().async(completion);
  }
  void setPlayerMasterClock(std::shared_ptr<platform::media::MediaClock>) override {}
  void startRecordPreviewAfter(double, std::shared_ptr<const platform::media::MediaClock>,
                               const platform::media::MediaTime&, double, std::function<void()>) override {}
  void stopRecordPreview() override {}
  void updateRecordingClip(const std::shared_ptr<SBClipAsset>&) override {}

  std::shared_ptr<platform::ui::View> view;
  bool plays;
  int teardowns = 0;
  std::weak_ptr<SBMetronome> metronome;
  std::function<void(double)> progress;
};
