#pragma once

#include "platform/media/AudioMix.h"
#include "tests/support/AudioSignals.h"

#include <QString>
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

// The take file at `path` as the preview player hears it: its track read by the
// player's mix reader at the file's rate, through a tap built from `metadata`.
Signal playedThroughTap(const QString& path, const QVariantMap& metadata, double sampleRate, int channelCount);

}  // namespace testsupport
