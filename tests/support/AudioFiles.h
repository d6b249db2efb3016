#pragma once

#include "tests/support/AudioSignals.h"

#include <QString>

namespace audiotest {

// Writes planar test audio to a float PCM file (CAF, or WAV by extension).
void writeAudioFile(const QString& path, const Signal& signal, double sampleRate);

struct AudioFile {
  Signal signal{0, 0};
  double sampleRate = 0;
};
// Reads a whole file back as planar float audio.
AudioFile readAudioFile(const QString& path);

}  // namespace audiotest
