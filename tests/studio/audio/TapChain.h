#pragma once

#include "platform/media/AudioMix.h"
#include "tests/support/AudioSignals.h"

#include <QVariantMap>

#include <memory>

class SBAudioTapProcessor;

namespace testsupport {

// Runs `signal` through a tap as a mix would: init, prepare, process in blocks,
// unprepare and finalize.
Signal throughTap(platform::media::AudioProcessingTap& tap, Signal signal, int block = 512, double sampleRate = 48000);

// Builds the processor's tap from `metadata` for a stand-in track and runs `signal` through it.
Signal throughProcessor(const std::shared_ptr<SBAudioTapProcessor>& processor, const QVariantMap& metadata,
                        Signal signal);

}  // namespace testsupport
