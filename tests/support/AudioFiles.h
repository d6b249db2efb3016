#pragma once

// Real audio files for tests: written through our own writer and read back whole by
// our own reader, so a test hears what a user's file would hold.

#include "platform/media/AssetWriter.h"
#include "tests/support/AudioSignals.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

// Float PCM in CAF, or WAV by the path's extension, at `sampleRate`.
void writeAudioFile(const QString& path, const Signal& signal, double sampleRate);
// In `settings` (the signal must have their rate and channel count), handing the writer
// `input` samples: Int16 ones are rounded as `toInt16` does.
void writeAudioFile(const QString& path, const Signal& signal, const platform::media::AudioWriterSettings& settings,
                    platform::media::SampleFormat input = platform::media::SampleFormat::Float32);
// A half-scale sine of `frames` frames in `settings`.
void writeSineFile(const QString& path, const platform::media::AudioWriterSettings& settings, long long frames,
                   double frequency = 440);

struct AudioFile {
  Signal signal;
  double sampleRate = 0;
};
// Every frame of a file in the asked format (zeros keep the file's own rate and
// channels); Int16 samples come back as their value / 32768. Fails the test and gives
// an empty file when the file cannot be read.
AudioFile readAudioFile(const QString& path, const platform::media::PcmFormat& output = {});
// The frequency of the steady tone a file holds, its first channel read clear of an
// encoder's lead-in and tail (a tenth of a second at each end).
double toneFrequency(const AudioFile& file);

// Puts the audio of single-track files side by side as the tracks of one file in the
// named container, copying the encoded packets, with `tags` ("title", "artist",
// "FMPS_Playcount"...) as the file's metadata.
bool muxTracks(const QStringList& inputs, const QString& output, const char* container,
               const QMap<QString, QString>& tags = {});
// A half-scale sine as MP3 (the ffmpeg tool's encoder: our writer makes no MP3).
void writeMp3File(const QString& path, double seconds, double frequency = 440);
// A file holding exactly `bytes`: damaged media, stale results.
void writeBytes(const QString& path, const QByteArray& bytes);

}  // namespace testsupport
