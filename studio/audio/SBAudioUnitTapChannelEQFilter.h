#pragma once

#include "studio/audio/SBAudioUnitTapFilter.h"

#include <QVariantMap>

#include <mutex>
#include <optional>

namespace platform::audio {
class EqualizerUnit;
}

// The equaliser; in the path whenever a preset is set, even an empty one.
class SBAudioUnitTapChannelEQFilter : public SBAudioUnitTapFilter {
 public:
  SBAudioUnitTapChannelEQFilter();

  std::optional<QVariantMap> preset() const;
  void setPreset(const std::optional<QVariantMap>& preset);

  bool skip() const override { return !hasPreset_; }

 private:
  platform::audio::EqualizerUnit& equalizer() const;

  mutable std::mutex mutex_;
  std::optional<QVariantMap> preset_;
  std::atomic<bool> hasPreset_ = false;
};
