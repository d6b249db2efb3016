/*
 * Carries the settings for one time span from the code that builds a composition to the compositor
 * that draws it. The base class overrides serve the composition machinery, while
 * `SBCubriloCompositor` casts to this type to read the transform. Nothing here is locked, so fill
 * in an instruction before rendering starts.
 */
#pragma once

#include "platform/media/VideoCompositionInstruction.h"

#include <QTransform>

#include <vector>

// One span of an upload render's video composition: the source track it draws,
// turned by `preferredTransform`, and whether the compositor pauses while the
// application is inactive.
class SBCompositionInstruction final : public platform::media::VideoCompositionInstruction {
 public:
  platform::media::MediaTimeRange timeRange() const override { return timeRange_; }
  void setTimeRange(const platform::media::MediaTimeRange& range) { timeRange_ = range; }
  std::vector<int> requiredSourceTrackIDs() const override { return sourceTracks_; }
  void setSourceTracks(std::vector<int> trackIDs) { sourceTracks_ = std::move(trackIDs); }
  bool enablePostProcessing() const override { return enablePostProcessing_; }
  void setEnablePostProcessing(bool enable) { enablePostProcessing_ = enable; }
  bool containsTweening() const override { return containsTweening_; }
  void setContainsTweening(bool contains) { containsTweening_ = contains; }
  // Returns a reference into the instruction, so copy it if it must outlive the instruction.
  const QTransform& preferredTransform() const { return preferredTransform_; }
  void setPreferredTransform(const QTransform& transform) { preferredTransform_ = transform; }
  bool enableBackgrounding() const { return enableBackgrounding_; }
  void setEnableBackgrounding(bool enable) { enableBackgrounding_ = enable; }

 private:
  platform::media::MediaTimeRange timeRange_;
  std::vector<int> sourceTracks_;
  bool enablePostProcessing_ = false;
  bool containsTweening_ = false;
  // Starts as the identity, so a picture is drawn unturned unless a transform is set.
  QTransform preferredTransform_;
  bool enableBackgrounding_ = false;
};
