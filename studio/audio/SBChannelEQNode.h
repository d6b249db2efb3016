#pragma once

#include "platform/audio/EqualizerUnit.h"
#include "studio/audio/SBAudioUnitEffectNode.h"
#include "studio/audio/SBEqualizerPreset.h"

#include <QVariantMap>

// The equaliser stage, set from a preset of the clip effect metadata.
class SBChannelEQNode : public SBAudioUnitEffectNode {
 public:
  SBChannelEQNode() : SBAudioUnitEffectNode(std::make_shared<platform::audio::EqualizerUnit>()) {}

  const QVariantMap& preset() const { return preset_; }
  void setPreset(const QVariantMap& preset) {
    preset_ = preset;
    SBEqualizerPreset::apply(preset, static_cast<platform::audio::EqualizerUnit&>(*audioUnit()));
  }

 private:
  QVariantMap preset_;
};
