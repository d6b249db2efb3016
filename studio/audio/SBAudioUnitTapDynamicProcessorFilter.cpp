/*
 * Mirrors the dynamics settings in atomics and passes on to the unit only those that changed.
 */
#include "studio/audio/SBAudioUnitTapDynamicProcessorFilter.h"

#include "platform/audio/DynamicsProcessorUnit.h"

SBAudioUnitTapDynamicProcessorFilter::SBAudioUnitTapDynamicProcessorFilter()
    : SBAudioUnitTapFilter(std::make_unique<platform::audio::DynamicsProcessorUnit>()) {
  // Brings the unit in line with values_, which starts at 0: setSettings leaves out equal values,
  // so a 0 would otherwise not reach the unit.
  for (int id = 0; id < SBDynamicsSettings::count; ++id) setParameterValue(0, id);
}

SBDynamicsSettings SBAudioUnitTapDynamicProcessorFilter::settings() const {
  SBDynamicsSettings result;
  for (int id = 0; id < SBDynamicsSettings::count; ++id) result.values[id] = values_[id];
  return result;
}

void SBAudioUnitTapDynamicProcessorFilter::setSettings(const SBDynamicsSettings& settings) {
  // The index serves as both the place in values and the unit's parameter id.
  for (int id = 0; id < SBDynamicsSettings::count; ++id) {
    if (values_[id] == settings.values[id]) continue;
    values_[id] = settings.values[id];
    setParameterValue(settings.values[id], id);
  }
}
