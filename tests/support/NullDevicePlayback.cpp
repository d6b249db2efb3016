/*
 * Steps a null sound device through time and measures what it was given to play. `playFor` moves
 * the clock and lets the main loop work; the other methods read the recorded output by device
 * time, so a stretch has to be played before it is measured.
 */
#include "tests/support/NullDevicePlayback.h"

#include "platform/audio/NullAudioDevice.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/RunLoop.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cmath>

namespace testsupport {

bool NullDevicePlayback::playFor(double seconds, const std::function<bool()>& canAdvance,
                                 QDeadlineTimer deadline) const {
  // The margin absorbs rounding: ten steps of 0.01 add up to slightly less than 0.1 and would
  // otherwise bring an eleventh.
  for (double done = 0; done < seconds - 1e-9; done += 0.01) {
    if (canAdvance && !runLoopUntil(canAdvance, deadline)) {
      ADD_FAILURE() << "The sound did not come within the wall time given, at device time " << now() << " s";
      return false;
    }
    device_->advance(0.01);
    QCoreApplication::processEvents();
  }
  return true;
}

double NullDevicePlayback::now() const { return device_->currentTime(); }

std::vector<float> NullDevicePlayback::played(double from, double to) const {
  const auto output = device_->playedOutput();
  std::vector<float> left = output.empty() ? std::vector<float>() : output[0];
  const auto first = std::lround(from * sampleRate_), last = std::lround(to * sampleRate_);
  left.resize(std::max<std::size_t>(left.size(), std::size_t(last)), 0.0f);
  return {left.begin() + first, left.begin() + last};
}

double NullDevicePlayback::frequencyOver(double from, double to) const {
  return measuredFrequency(played(from, to), sampleRate_);
}

double NullDevicePlayback::levelOver(double from, double to) const { return rms(played(from, to)); }

double NullDevicePlayback::levelDbOver(double from, double to, double amplitude) const {
  // A sine's amplitude is its RMS times the root of 2: half of `amplitude` gives about -6 dB.
  return 20 * std::log10(levelOver(from, to) * std::sqrt(2.0) / amplitude);
}

}  // namespace testsupport
