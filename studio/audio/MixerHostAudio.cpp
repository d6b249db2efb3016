/*
 * Plays several decoded files at once through one output stream. Loading fills buses_ with one
 * entry per file, and starting opens a stream whose callback runs render, which sends each bus
 * through its own mixer, sums the results into the device's buffers and applies the output mixer.
 * The setters address a bus by its place in the loaded list. Since render walks buses_ without a
 * lock, files have to be loaded while the stream is stopped.
 */
#include "studio/audio/MixerHostAudio.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AssetReader.h"
#include "studio/audio/Logging.h"

#include <algorithm>

using platform::audio::AudioSession;
using platform::audio::MultichannelMixerUnit;

namespace {

constexpr int maximumFramesPerSlice = 4096;
constexpr uint32_t linearPcm = 0x6c70636d;   // 'lpcm'
constexpr uint32_t floatPackedPlanar = 41;   // float, packed, non-interleaved
constexpr int32_t cannotStart = 0x73746172;  // 'star'

// Reads the code from its highest byte down: 0x6c70636d gives 6c, 70, 63, 6d, which is "lpcm".
QString fourCharacters(uint32_t code) {
  QString text;
  for (int shift = 24; shift >= 0; shift -= 8) text += QChar(static_cast<char>((code >> shift) & 0xff));
  return text;
}

}  // namespace

// One input of the mixer: a whole file in memory, its read position and its level.
struct MixerHostAudio::Bus {
  std::vector<std::vector<float>> channels;
  long position = 0;  // audio thread only
  // Written by enableMixerInput while the audio thread reads it, hence atomic.
  std::atomic<bool> enabled = true;
  MultichannelMixerUnit mixer;

  // The first channel speaks for all, as loading appends one sample to every channel per frame.
  long frames() const { return channels.empty() ? 0 : static_cast<long>(channels[0].size()); }
};

// The formats are built from graphSampleRate_, which works because it is declared before them and
// so already holds 44100. Keep that order in the class.
MixerHostAudio::MixerHostAudio()
    : stereoStreamFormat_(floatFormat(graphSampleRate_, 2)),
      monoStreamFormat_(floatFormat(graphSampleRate_, 1)),
      output_(std::make_unique<MultichannelMixerUnit>()),
      busBuffer_(2, std::vector<float>(maximumFramesPerSlice)) {
  qCDebug(lcMixerHost) << "The stereo stream format for the \"I/O\" unit:";
  printASBD(stereoStreamFormat_);
  qCDebug(lcMixerHost) << "The mono stream format for the \"I/O\" unit:";
  printASBD(monoStreamFormat_);
  output_->prepare(graphSampleRate_, 2, maximumFramesPerSlice);
}

// The stream's callback uses this object, so the stream goes before the buses and buffers it
// renders from. Defined here because destroying buses_ needs the complete Bus.
MixerHostAudio::~MixerHostAudio() { stream_.reset(); }

// In a non-interleaved format, packet and frame sizes count a single channel, so they are 4 bytes
// for stereo as well as mono.
MixerHostAudio::StreamDescription MixerHostAudio::floatFormat(double sampleRate, uint32_t channels) {
  return {sampleRate, linearPcm, floatPackedPlanar, 4, 1, 4, channels, 32};
}

void MixerHostAudio::loadAudioFilesIntoMemory(const QVariantList& files) {
  buses_.clear();
  for (const QVariant& entry : files) {
    const QUrl url = entry.toMap().value(QStringLiteral("url")).toUrl();
    platform::foundation::Error error;
    // Asks for the graph's rate, since render copies frames one to one without resampling. The
    // channel count is taken from the reader afterwards.
    auto reader = platform::media::AssetReader::openAudio(url.toLocalFile(), {graphSampleRate_, 0}, &error);
    if (!reader) {
      qCWarning(lcMixerHost).noquote()
          << QStringLiteral("Failed to open audio file %1 %2").arg(url.toString(), error.description());
      return;
    }
    auto bus = std::make_unique<Bus>();
    const int channels = reader->format().channelCount;
    bus->channels.assign(channels, {});
    std::vector<float> block(4096 * static_cast<size_t>(channels));
    // Splits the interleaved block into one vector per channel: in a stereo file, frame 10 of
    // channel 1 is block[21]. A read of 0 or less ends the file, and the frames gathered so far
    // are kept.
    for (int frames; (frames = reader->read(block.data(), 4096)) > 0;) {
      for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) bus->channels[c].push_back(block[static_cast<size_t>(i) * channels + c]);
    }
    // Two channels whatever the file has, because render spreads each bus over the two planes of
    // busBuffer_.
    bus->mixer.prepare(graphSampleRate_, 2, maximumFramesPerSlice);
    buses_.push_back(std::move(bus));
  }
}

void MixerHostAudio::startAUGraph() {
  // An open stream means the graph is already running, so a second start changes nothing.
  if (stream_) return;
  platform::audio::AudioStreamConfiguration configuration;
  configuration.sampleRate = graphSampleRate_;
  configuration.framesPerBuffer = std::min(AudioSession::sharedInstance().framesPerBuffer(), maximumFramesPerSlice);
  configuration.outputChannels = 2;
  platform::foundation::Error error;
  stream_ = AudioSession::sharedInstance().device()->openStream(
      configuration, [this](const platform::audio::AudioIOCycle& cycle) { render(cycle); }, &error);
  if (!stream_) {
    printErrorMessage(QStringLiteral("AUGraphStart"), cannotStart);
    return;
  }
  playing_ = true;
}

// Bus positions are left alone, so the next start goes on from where the files stopped.
void MixerHostAudio::stopAUGraph() {
  if (!stream_) return;
  stream_.reset();
  playing_ = false;
}

// Works in slices because busBuffer_ and the mixers are sized for 4096 frames: a cycle of 10000 is
// done as 4096, 4096 and 1808. Buses are added to what the output already holds.
void MixerHostAudio::render(const platform::audio::AudioIOCycle& cycle) {
  for (int done = 0; done < cycle.frames;) {
    const int slice = std::min(cycle.frames - done, maximumFramesPerSlice);
    for (const auto& bus : buses_) {
      for (auto& channel : busBuffer_) std::fill_n(channel.begin(), slice, 0.0f);
      // Frames past the file's end stay silent; the position still moves on up to the end.
      const long available = std::clamp<long>(bus->frames() - bus->position, 0, slice);
      const size_t fileChannels = bus->channels.size();
      // A mono file feeds both sides, as min(1, 0) picks channel 0 again; channels after the
      // second are not played.
      for (size_t c = 0; c < 2 && fileChannels > 0; ++c) {
        const std::vector<float>& source = bus->channels[std::min(c, fileChannels - 1)];
        std::copy_n(source.begin() + bus->position, available, busBuffer_[c].begin());
      }
      // Advanced before the enabled test, so a muted bus keeps running silently and comes back in
      // time with the others. With 10000 frames and position 8192, the last 1808 are copied and
      // the position rests at 10000.
      bus->position += available;
      if (!bus->enabled) continue;
      float* planes[] = {busBuffer_[0].data(), busBuffer_[1].data()};
      bus->mixer.render(planes, slice);
      for (int c = 0; c < std::min(cycle.outputChannels, 2); ++c)
        for (int i = 0; i < slice; ++i) cycle.output[c][done + i] += busBuffer_[c][i];
    }
    if (cycle.outputChannels >= 2) {
      float* planes[] = {cycle.output[0] + done, cycle.output[1] + done};
      output_->render(planes, slice);
    }
    done += slice;
  }
}

// Any value but 0 switches the bus on. A bus number out of range is logged but otherwise ignored.
void MixerHostAudio::enableMixerInput(uint32_t bus, float on) {
  qCDebug(lcMixerHost).noquote() << QStringLiteral("Bus %1 now %2").arg(bus).arg(on != 0 ? "on" : "off");
  if (bus < buses_.size()) buses_[bus]->enabled = on != 0;
}

void MixerHostAudio::setMixerInputGain(uint32_t bus, float gain) {
  if (bus < buses_.size()) buses_[bus]->mixer.setParameter(MultichannelMixerUnit::Volume, gain);
}

void MixerHostAudio::setMixerInputPan(uint32_t bus, float pan) {
  if (bus < buses_.size()) buses_[bus]->mixer.setParameter(MultichannelMixerUnit::Pan, pan);
}

void MixerHostAudio::setMixerOutputGain(float gain) { output_->setParameter(MultichannelMixerUnit::Volume, gain); }

void MixerHostAudio::beginInterruption() {
  qCInfo(lcMixerHost) << "Audio session was interrupted.";
  if (!playing_) return;
  // Set before posting, so an observer reading interruptedDuringPlayback() sees true now and false
  // at the notification that ends the interruption. The stream itself is not touched here.
  interruptedDuringPlayback_ = true;
  platform::foundation::NotificationCenter::defaultCenter().post(playbackStateDidChangeNotification, this);
}

void MixerHostAudio::endInterruptionWithFlags(unsigned flags) {
  if (!(flags & 1u)) return;
  platform::foundation::Error error;
  // On failure the interrupted flag stays set, so a later call can still announce the end.
  if (!AudioSession::sharedInstance().setActive(true, &error)) {
    qCWarning(lcMixerHost) << "Unable to reactivate the audio session after the interruption ended.";
    return;
  }
  qCInfo(lcMixerHost) << "Audio session reactivated after interruption.";
  if (!interruptedDuringPlayback_) return;
  interruptedDuringPlayback_ = false;
  platform::foundation::NotificationCenter::defaultCenter().post(playbackStateDidChangeNotification, this);
}

void MixerHostAudio::printASBD(const StreamDescription& d) {
  const auto line = [](const char* label, const QString& value) {
    qCDebug(lcMixerHost).noquote() << QStringLiteral("  %1 %2").arg(QLatin1String(label), value);
  };
  line("Sample Rate:        ", QStringLiteral("%1").arg(d.sampleRate, 10, 'f', 0));
  line("Format ID:          ", QStringLiteral("%1").arg(fourCharacters(d.formatId), 10));
  // Printed in hexadecimal: 41 appears as 29.
  line("Format Flags:       ", QStringLiteral("%1").arg(d.formatFlags, 10, 16).toUpper());
  line("Bytes per Packet:   ", QStringLiteral("%1").arg(d.bytesPerPacket, 10));
  line("Frames per Packet:  ", QStringLiteral("%1").arg(d.framesPerPacket, 10));
  line("Bytes per Frame:    ", QStringLiteral("%1").arg(d.bytesPerFrame, 10));
  line("Channels per Frame: ", QStringLiteral("%1").arg(d.channelsPerFrame, 10));
  line("Bits per Channel:   ", QStringLiteral("%1").arg(d.bitsPerChannel, 10));
}

void MixerHostAudio::printErrorMessage(const QString& description, int32_t status) {
  qCWarning(lcMixerHost).noquote()
      << QStringLiteral("*** %1 error: %2").arg(description, fourCharacters(static_cast<uint32_t>(status)));
}
