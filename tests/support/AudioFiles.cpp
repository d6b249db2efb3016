#include "tests/support/AudioFiles.h"

#include "platform/media/AssetReader.h"
#include "platform/media/AssetWriter.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace audiotest {

void writeAudioFile(const QString& path, const Signal& signal, double sampleRate) {
  const int channelCount = int(signal.channels.size());
  platform::media::AudioWriterSettings settings;
  settings.fileType =
      QFileInfo(path).suffix() == "wav" ? platform::media::AudioFileType::WAV : platform::media::AudioFileType::CAF;
  settings.sampleRate = sampleRate;
  settings.channelCount = channelCount;
  platform::foundation::Error error;
  auto writer = platform::media::AssetWriter::createAudio(path, settings, {sampleRate, channelCount}, &error);
  ASSERT_TRUE(writer) << error.description().toStdString();
  std::vector<float> interleaved(size_t(signal.frames()) * channelCount);
  for (int i = 0; i < signal.frames(); ++i)
    for (int c = 0; c < channelCount; ++c) interleaved[size_t(i) * channelCount + c] = signal.channels[c][i];
  ASSERT_TRUE(writer->append(interleaved.data(), signal.frames()));
  ASSERT_TRUE(writer->finish()) << writer->error().description().toStdString();
}

AudioFile readAudioFile(const QString& path) {
  platform::foundation::Error error;
  auto reader = platform::media::AssetReader::openAudio(path, {}, &error);
  if (!reader) {
    ADD_FAILURE() << error.description().toStdString();
    return {};
  }
  const int channelCount = reader->format().channelCount;
  AudioFile file{Signal(channelCount, 0), reader->format().sampleRate};
  std::vector<float> block(4096 * size_t(channelCount));
  for (int frames; (frames = reader->read(block.data(), 4096)) > 0;)
    for (int i = 0; i < frames; ++i)
      for (int c = 0; c < channelCount; ++c) file.signal.channels[c].push_back(block[size_t(i) * channelCount + c]);
  return file;
}

}  // namespace audiotest
