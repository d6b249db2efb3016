#pragma once

#include "platform/audio/AudioUnit.h"

#include <memory>

// An effect stage of an offline render: an audio unit to attach to the offline
// graph, set up with the same parameter ids and values as its live counterpart.
class SBAudioUnitEffectNode {
 public:
  explicit SBAudioUnitEffectNode(std::shared_ptr<platform::audio::AudioUnit> unit) : unit_(std::move(unit)) {}
  virtual ~SBAudioUnitEffectNode() = default;
  SBAudioUnitEffectNode(const SBAudioUnitEffectNode&) = delete;
  SBAudioUnitEffectNode& operator=(const SBAudioUnitEffectNode&) = delete;

  const std::shared_ptr<platform::audio::AudioUnit>& audioUnit() const { return unit_; }

 protected:
  void setParameter(platform::audio::AudioUnit::ParameterId id, double value) { unit_->setParameter(id, value); }

 private:
  std::shared_ptr<platform::audio::AudioUnit> unit_;
};
