/*
 * Renders a clip offline by pulling it block by block through a chain of audio units. create opens
 * the reader and writer, gives the graph a source callback that reads the file, and has addStages
 * build and attach the effects. run then asks the graph for blocks and appends them to the writer
 * until the source ends. interleaved_ serves both ends, first for the samples read and then for
 * those written, which works because the graph has finished with a block before run interleaves
 * the result. An instance is good for one run, since that uses up its reader and finishes its
 * writer.
 */
#include "studio/audio/SBAudioEffectRender.h"

#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/audio/OfflineAudioGraph.h"
#include "platform/audio/TimePitchUnit.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AssetWriter.h"
#include "platform/media/SampleBuffer.h"
#include "studio/audio/SBChannelEQNode.h"
#include "studio/audio/SBClipEffectMetadata.h"
#include "studio/audio/SBCompressionNode.h"
#include "studio/audio/SBEchoNode.h"
#include "studio/audio/SBNoiseGateNode.h"
#include "studio/audio/SBReverbNode.h"

#include <QFileInfo>

#include <algorithm>

using platform::media::AudioWriterSettings;

namespace {

// The extension is compared in lower case, so "M4A" counts as m4a. The bit rate matters for AAC
// only; linear PCM ignores it, and unknown extensions become CAF.
AudioWriterSettings writerSettingsFor(const QString& path, const platform::media::PcmFormat& source, int bitRate) {
  AudioWriterSettings settings;
  settings.sampleRate = source.sampleRate;
  settings.channelCount = source.channelCount;
  const QString extension = QFileInfo(path).suffix().toLower();
  if (extension == QLatin1String("m4a")) {
    settings.fileType = platform::media::AudioFileType::M4A;
    settings.codec = platform::media::AudioCodec::AAC;
    settings.bitRate = bitRate;
  } else {
    settings.fileType =
        extension == QLatin1String("wav") ? platform::media::AudioFileType::WAV : platform::media::AudioFileType::CAF;
    settings.codec = platform::media::AudioCodec::LinearPCM;
  }
  return settings;
}

}  // namespace

// Defined here, where the reader, writer and graph held by unique_ptr are complete types.
SBAudioEffectRender::~SBAudioEffectRender() = default;

std::unique_ptr<SBAudioEffectRender> SBAudioEffectRender::create(const QVariantMap& metadata, const QString& sourcePath,
                                                                 const QString& destinationPath, int bitRate,
                                                                 platform::foundation::Error* error) {
  std::unique_ptr<SBAudioEffectRender> render(new SBAudioEffectRender);
  // The source is opened before the destination is created, so an unreadable source never gets as
  // far as the writer.
  render->reader_ = platform::media::AssetReader::openAudio(sourcePath, platform::media::PcmFormat{}, error);
  if (!render->reader_) return nullptr;
  const platform::media::PcmFormat format = render->reader_->format();
  render->writer_ = platform::media::AssetWriter::createAudio(
      destinationPath, writerSettingsFor(destinationPath, format, bitRate), format, error);
  if (!render->writer_) return nullptr;

  render->interleaved_.resize(size_t(maximumFramesPerRender) * format.channelCount);
  // The callback keeps plain pointers to the reader and the buffer. They stay valid because the
  // render object lives on the heap and owns both along with the graph.
  auto* reader = render->reader_.get();
  auto* interleaved = &render->interleaved_;
  const int channelCount = format.channelCount;
  render->graph_ = std::make_unique<platform::audio::OfflineAudioGraph>(
      format.sampleRate, channelCount, maximumFramesPerRender,
      [reader, interleaved, channelCount](float* const* channels, int frames) {
        // Fills the graph's separate channel planes from interleaved samples. A negative count
        // skips the loop and is handed on as it is, so run can tell a read error from the end.
        int read = reader->read(interleaved->data(), frames);
        for (int i = 0; i < read; ++i)
          for (int c = 0; c < channelCount; ++c) channels[c][i] = (*interleaved)[size_t(i) * channelCount + c];
        return read;
      });
  render->addStages(metadata);
  return render;
}

// The live chain's order and skip tests: reverb, pitch, echo, equaliser,
// compressor, noise gate, then volume and pan.
void SBAudioEffectRender::addStages(const QVariantMap& metadata) {
  using Keys = SBClipEffectMetadata;
  // Only the node's audio unit is kept for the graph, so a node has to be fully set up before it
  // is added.
  auto addNode = [this](const std::shared_ptr<SBAudioUnitEffectNode>& node) { stages_.push_back(node->audioUnit()); };
  if (double reverb = Keys::reverbPercent(metadata); reverb > 0) {
    auto node = std::make_shared<SBReverbNode>();
    node->setReverb(reverb);
    addNode(node);
  }
  // Pitch can go either way, so only 0 is skipped: -300 cents, three semitones down, still needs
  // the unit.
  if (double cents = Keys::pitchCents(metadata); cents != 0) {
    auto pitch = std::make_shared<platform::audio::TimePitchUnit>(platform::audio::TimePitchUnit::Mode::Offline);
    pitch->setParameter(platform::audio::TimePitchUnit::Pitch, cents);
    stages_.push_back(pitch);
  }
  if (double echo = Keys::echoDecayMilliseconds(metadata); echo != 0) {
    auto node = std::make_shared<SBEchoNode>();
    node->setEcho(echo);
    addNode(node);
  }
  if (auto eq = Keys::dictionary(metadata, Keys::audioEQKey)) {
    auto node = std::make_shared<SBChannelEQNode>();
    node->setPreset(*eq);
    addNode(node);
  }
  if (auto compression = Keys::dictionary(metadata, Keys::audioCompressionKey)) {
    auto node = std::make_shared<SBCompressionNode>();
    // The stored values are laid over the node's own settings, and the combined result decides
    // whether the stage is needed. A dictionary being present is not enough.
    node->setSettings(node->settings().applyingCompression(*compression));
    if (!node->settings().compressorIsOff()) addNode(node);
  }
  if (auto gate = Keys::dictionary(metadata, Keys::noiseGateKey)) {
    auto node = std::make_shared<SBNoiseGateNode>();
    node->setSettings(SBDynamicsSettings::fromNoiseGate(*gate));
    if (!node->settings().gateIsOff()) addNode(node);
  }
  double volume = Keys::volume(metadata);
  double pan = Keys::pan(metadata);
  // Volume 1 with pan 0 adds no mixer, nor does a higher volume with pan 0; volume 0.8, or volume
  // 1 with pan -0.5, does.
  if (!(volume >= 1 && pan == 0)) {
    auto mixer = std::make_shared<platform::audio::MultichannelMixerUnit>();
    mixer->setParameter(platform::audio::MultichannelMixerUnit::Volume, volume);
    mixer->setParameter(platform::audio::MultichannelMixerUnit::Pan, pan);
    stages_.push_back(mixer);
  }
  // Attached in the order of stages_, which is the signal order.
  for (const auto& stage : stages_) graph_->attach(stage);
}

bool SBAudioEffectRender::fail(const platform::foundation::Error& error) {
  // Copied before cancel(), because the reference may point into the writer being cancelled.
  error_ = error;
  writer_->cancel();
  return false;
}

bool SBAudioEffectRender::run(const std::function<void(double)>& progress) {
  const platform::media::PcmFormat& format = reader_->format();
  // At least 1, so a source reporting no frames does not cause a division by zero.
  const double total = std::max<long long>(reader_->frameCount(), 1);
  platform::media::SampleBuffer block(format.channelCount, maximumFramesPerRender, format.sampleRate);
  long long written = 0;
  while (true) {
    // Negative means the source failed, 0 that it is finished. A block may hold fewer than 4096
    // frames, so its count is set before interleaving.
    int frames = graph_->render(block.channels(), maximumFramesPerRender);
    if (frames < 0) return fail(reader_->error());
    if (frames == 0) break;
    block.setFrameCount(frames);
    block.interleave(interleaved_.data());
    if (!writer_->append(interleaved_.data(), frames)) return fail(writer_->error());
    written += frames;
    // Capped at 0.99 so the last block does not look like completion while finish() is still to
    // come: 4096 of 100000 frames gives 0.04096.
    if (progress) progress(std::min(double(written) / total, 0.99));
  }
  if (!writer_->finish()) {
    error_ = writer_->error();
    return false;
  }
  return true;
}
