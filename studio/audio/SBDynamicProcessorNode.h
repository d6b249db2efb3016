#pragma once

#include "platform/audio/DynamicsProcessorUnit.h"
#include "studio/audio/SBAudioUnitEffectNode.h"
#include "studio/audio/SBDynamicsSettings.h"

// A dynamics stage; its settings are written to the unit parameter of the same id.
class SBDynamicProcessorNode : public SBAudioUnitEffectNode {
 public:
  explicit SBDynamicProcessorNode(const SBDynamicsSettings& settings)
      : SBAudioUnitEffectNode(std::make_shared<platform::audio::DynamicsProcessorUnit>()) {
    setSettings(settings);
  }

  const SBDynamicsSettings& settings() const { return settings_; }
  void setSettings(const SBDynamicsSettings& settings) {
    settings_ = settings;
    for (int id = 0; id < SBDynamicsSettings::count; ++id) setParameter(id, settings.values[id]);
  }

 private:
  SBDynamicsSettings settings_;
};
