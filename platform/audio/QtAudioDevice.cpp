#include "platform/audio/QtAudioDevice.h"

#include "platform/audio/AudioError.h"
#include "platform/audio/AudioStreamThread.h"
#include "platform/audio/QtCaptureStream.h"
#include "platform/audio/SilentCaptureStream.h"
#include "platform/audio/SoundServerDefaults.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/ThreadPriority.h"

// QAudioDevice must come before QMediaDevices on Qt 6.4.
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace platform::audio {

namespace {

AudioPortType inputTypeFor(const QString& description) {
  if (description.contains(QLatin1String("USB"), Qt::CaseInsensitive)) return AudioPortType::USBAudio;
  if (description.contains(QLatin1String("Bluetooth"), Qt::CaseInsensitive)) return AudioPortType::BluetoothHFP;
  if (description.contains(QLatin1String("Headset"), Qt::CaseInsensitive)) return AudioPortType::HeadsetMic;
  if (description.contains(QLatin1String("Line"), Qt::CaseInsensitive)) return AudioPortType::LineIn;
  return AudioPortType::BuiltInMic;
}

AudioPortType outputTypeFor(const QString& description) {
  if (description.contains(QLatin1String("Bluetooth"), Qt::CaseInsensitive)) return AudioPortType::BluetoothA2DP;
  if (description.contains(QLatin1String("Headphone"), Qt::CaseInsensitive)) return AudioPortType::Headphones;
  if (description.contains(QLatin1String("USB"), Qt::CaseInsensitive)) return AudioPortType::USBAudio;
  if (description.contains(QLatin1String("Line"), Qt::CaseInsensitive) ||
      description.contains(QLatin1String("HDMI"), Qt::CaseInsensitive))
    return AudioPortType::LineOut;
  return AudioPortType::BuiltInSpeaker;
}

// The channels the device really has: those of its own format. The maximum Qt
// reports is what the sound server could mix to (32 for every PulseAudio source),
// and a stream of that many channels makes the server's client library abort.
int portChannelCount(const QAudioDevice& device) {
  const int own = device.preferredFormat().channelCount();
  const int most = std::max(device.maximumChannelCount(), 1);
  return own > 0 ? std::clamp(own, 1, most) : std::min(2, most);
}

AudioPortDescription portFor(const QAudioDevice& device, AudioPortType type) {
  AudioPortDescription port;
  port.portType = type;
  port.portName = device.description();
  port.uid = QString::fromUtf8(device.id());
  for (int c = 0; c < portChannelCount(device); ++c) port.channelNames << QString();
  return port;
}

// The sound server's client library carries what a stream writes to the server on
// an I/O thread of its own, started with the library at ordinary priority: raised
// with the stream's, so a busy machine cannot hold the sound between the two.
void raiseSoundServerClientThreads() {
  const QDir tasks(QStringLiteral("/proc/self/task"));
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile name(tasks.filePath(task + QStringLiteral("/comm")));
    if (name.open(QIODevice::ReadOnly) && name.readAll().startsWith("threaded-ml"))
      foundation::raiseThreadForAudio(task.toLong(), "sound server client");
  }
}

QAudioFormat floatFormat(double sampleRate, int channels) {
  QAudioFormat format;
  format.setSampleRate(static_cast<int>(sampleRate));
  format.setChannelCount(channels);
  format.setSampleFormat(QAudioFormat::Float);
  return format;
}

}  // namespace

// A stream that plays. It runs on a thread of its own, raised above ordinary work
// where the system allows, so neither a busy main thread nor a busy machine holds
// the sound back: every few milliseconds it reads what the source has captured,
// runs the callback in cycles of the configured size for as long as the sink has
// room for one, and writes the interleaved result. The sink's buffer holds several
// of the sound server's periods, so a late wake-up is made up at once, not one
// period at a time. (A stream that only records is a QtCaptureStream.)
class QtAudioDevice::Stream final : public AudioStream {
 public:
  // `deviceClock` is a copy of the device's clock: the same start, so the same time.
  // `failed` runs on the main queue when the output stops on an error of the hardware.
  Stream(const AudioStreamConfiguration& configuration, AudioRenderCallback callback, QElapsedTimer deviceClock,
         std::function<void()> failed)
      : configuration_(configuration),
        callback_(std::move(callback)),
        failed_(std::move(failed)),
        deviceClock_(deviceClock),
        thread_(QStringLiteral("co.vocalyne.speaker")),
        input_(configuration.inputChannels, std::vector<float>(configuration.framesPerBuffer)),
        output_(configuration.outputChannels, std::vector<float>(configuration.framesPerBuffer)),
        interleavedInput_(static_cast<size_t>(configuration.framesPerBuffer) * configuration.inputChannels),
        interleavedOutput_(static_cast<size_t>(configuration.framesPerBuffer) *
                           std::max(configuration.outputChannels, 1)) {
    for (auto& channel : input_) inputPointers_.push_back(channel.data());
    for (auto& channel : output_) outputPointers_.push_back(channel.data());
  }
  ~Stream() override {
    thread_.close([this] {
      stopped_ = true;
      if (sink_) sink_->stop();
      if (source_) source_->stop();
    });
  }

  bool start(const QAudioDevice& inputDevice, float gain, foundation::Error* error) {
    const QAudioDevice outputDevice = QMediaDevices::defaultAudioOutput();
    const QAudioFormat format = floatFormat(configuration_.sampleRate, std::max(configuration_.outputChannels, 1));
    if (outputDevice.isNull() || !outputDevice.isFormatSupported(format)) {
      if (error)
        *error =
            audioError(AudioErrorCode::UnsupportedFormat, QStringLiteral("The sound output cannot play this format."));
      return false;
    }
    bool started = false;
    thread_.runAndWait([&] { started = open(inputDevice, gain, outputDevice, format); });
    if (!started && error)
      *error = audioError(AudioErrorCode::DeviceUnavailable, QStringLiteral("The sound output cannot start."));
    return started;
  }

 private:
  static int bufferFrames(const AudioStreamConfiguration& configuration) {
    return std::max(configuration.framesPerBuffer * bufferedCycles,
                    static_cast<int>(std::ceil(configuration.sampleRate * minimumBufferSeconds)));
  }

  // On the stream's thread.
  bool open(const QAudioDevice& inputDevice, float gain, const QAudioDevice& outputDevice, const QAudioFormat& format) {
    if (configuration_.inputChannels > 0) {
      source_ = new QAudioSource(inputDevice, floatFormat(configuration_.sampleRate, configuration_.inputChannels),
                                 thread_.context());
      source_->setVolume(gain);
      captured_ = source_->start();
    }
    sink_ = new QAudioSink(outputDevice, format, thread_.context());
    sink_->setBufferSize(bufferFrames(configuration_) * format.bytesPerFrame());
    played_ = sink_->start();
    if (!played_ || sink_->error() != QAudio::NoError) return false;
    raiseSoundServerClientThreads();
    QObject::connect(sink_, &QAudioSink::stateChanged, thread_.context(), [this](QAudio::State state) {
      if (state != QAudio::StoppedState || sink_->error() == QAudio::NoError || stopped_) return;
      stopped_ = true;
      if (failed_) foundation::DispatchQueue::main().async(failed_);
    });
    auto* timer = new QTimer(thread_.context());
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, thread_.context(), [this] { pump(); });
    timer->start(pumpIntervalMs);
    pump();
    return true;
  }

  // Fills the sink's room, rendering a cycle whenever the last one has gone in
  // whole: the server starts playing only once its buffer is full.
  void pump() {
    if (stopped_ || !played_) return;
    const int channels = std::max(configuration_.outputChannels, 1);
    const qint64 cycleBytes =
        static_cast<qint64>(configuration_.framesPerBuffer) * channels * static_cast<qint64>(sizeof(float));
    for (qint64 room = sink_->bytesFree(); !stopped_ && room > 0;) {
      if (unwrittenBytes_ == 0) {
        renderCycle(configuration_.framesPerBuffer);
        float* out = interleavedOutput_.data();
        for (int i = 0; i < configuration_.framesPerBuffer; ++i)
          for (int c = 0; c < channels; ++c) *out++ = c < configuration_.outputChannels ? output_[c][i] : 0.0f;
        unwrittenBytes_ = cycleBytes;
      }
      const char* unwritten = reinterpret_cast<const char*>(interleavedOutput_.data()) + (cycleBytes - unwrittenBytes_);
      const qint64 written = played_->write(unwritten, std::min(room, unwrittenBytes_));
      if (written <= 0) return;
      unwrittenBytes_ -= written;
      room -= written;
    }
  }

  void renderCycle(int frames) {
    const int inputChannels = configuration_.inputChannels;
    if (inputChannels > 0) {
      const qint64 wanted = static_cast<qint64>(frames) * inputChannels * static_cast<qint64>(sizeof(float));
      const qint64 got = captured_ ? captured_->read(reinterpret_cast<char*>(interleavedInput_.data()), wanted) : 0;
      const int gotFrames = static_cast<int>(std::max<qint64>(got, 0) / (inputChannels * sizeof(float)));
      for (int c = 0; c < inputChannels; ++c) {
        for (int i = 0; i < frames; ++i) input_[c][i] = i < gotFrames ? interleavedInput_[i * inputChannels + c] : 0.0f;
      }
    }
    for (auto& channel : output_) std::fill_n(channel.begin(), frames, 0.0f);
    AudioIOCycle cycle;
    cycle.input = inputPointers_.data();
    cycle.inputChannels = inputChannels;
    cycle.output = outputPointers_.data();
    cycle.outputChannels = configuration_.outputChannels;
    cycle.frames = frames;
    cycle.sampleTime = sampleTime_;
    // On the device clock: where the first cycle began, then counted in frames.
    if (sampleTime_ == 0) firstHostTime_ = deviceClock_.nsecsElapsed() / 1e9;
    cycle.hostTime = firstHostTime_ + sampleTime_ / configuration_.sampleRate;
    callback_(cycle);
    sampleTime_ += frames;
  }

  // How often the stream looks for room in the sink, and how much it keeps there:
  // several cycles, and no less than several of a sound server's periods, so that
  // the server plays on while a loaded machine keeps either side waiting. A deep
  // buffer adds no delay: it is filled at once, and the frames are stamped by their
  // place in the stream.
  static constexpr int pumpIntervalMs = 5;
  static constexpr int bufferedCycles = 4;
  static constexpr double minimumBufferSeconds = 0.2;

  const AudioStreamConfiguration configuration_;
  const AudioRenderCallback callback_;
  const std::function<void()> failed_;
  const QElapsedTimer deviceClock_;
  AudioStreamThread thread_;  // the sink and the source hang from its context

  // Confined to the stream's thread.
  QAudioSource* source_ = nullptr;
  QAudioSink* sink_ = nullptr;
  QIODevice* captured_ = nullptr;  // owned by the source
  QIODevice* played_ = nullptr;    // owned by the sink
  bool stopped_ = false;
  double firstHostTime_ = 0;
  std::vector<std::vector<float>> input_;
  std::vector<std::vector<float>> output_;
  std::vector<const float*> inputPointers_;
  std::vector<float*> outputPointers_;
  std::vector<float> interleavedInput_;
  std::vector<float> interleavedOutput_;
  qint64 unwrittenBytes_ = 0;  // the end of the last cycle, not yet taken by the sink
  long long sampleTime_ = 0;
};

std::shared_ptr<QtAudioDevice> QtAudioDevice::createIfAvailable() {
  if (QMediaDevices::audioInputs().isEmpty() && QMediaDevices::audioOutputs().isEmpty()) return nullptr;
  return std::make_shared<QtAudioDevice>();
}

QtAudioDevice::QtAudioDevice()
    : mediaDevices_(std::make_unique<QMediaDevices>()), soundServer_([this](const QString& before, const QString& now) {
        if (defaultInputOf(before) != defaultInputOf(now)) notifyRouteChange(RouteChangeReason::Unknown);
      }) {
  clock_.start();
  soundServer_.refresh();
  QObject::connect(mediaDevices_.get(), &QMediaDevices::audioInputsChanged,
                   [this] { notifyRouteChange(RouteChangeReason::Unknown); });
  QObject::connect(mediaDevices_.get(), &QMediaDevices::audioOutputsChanged,
                   [this] { notifyRouteChange(RouteChangeReason::Unknown); });
}

QtAudioDevice::~QtAudioDevice() = default;

std::vector<AudioPortDescription> QtAudioDevice::availableInputs() const {
  std::vector<AudioPortDescription> ports;
  const QByteArray defaultInput = defaultInputID();
  for (const QAudioDevice& device : QMediaDevices::audioInputs()) {
    ports.push_back(portFor(device, inputTypeFor(device.description())));
    ports.back().isDefault = device.id() == defaultInput;
  }
  return ports;
}

// Qt keeps the default it found on connecting, and not always that one: the server is
// asked itself, at most once a second, as the ports are asked for again and again. The
// ports come from its last answer at once; a different answer is a route change.
QByteArray QtAudioDevice::defaultInputID() const {
  soundServer_.refresh();
  return defaultInputOf(soundServer_.defaultInput());
}

QByteArray QtAudioDevice::defaultInputOf(const QString& serverDefault) {
  return serverDefault.isEmpty() ? QMediaDevices::defaultAudioInput().id() : serverDefault.toUtf8();
}

std::vector<AudioPortDescription> QtAudioDevice::outputs() const {
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) return {};
  return {portFor(device, outputTypeFor(device.description()))};
}

double QtAudioDevice::inputLatency() const { return bufferLatency_; }

double QtAudioDevice::outputLatency() const { return bufferLatency_ * 2; }

float QtAudioDevice::outputVolume() const { return 1.0f; }

bool QtAudioDevice::isInputGainSettable() const { return true; }

float QtAudioDevice::inputGain() const { return inputGain_; }

bool QtAudioDevice::setInputGain(float gain) {
  inputGain_ = std::clamp(gain, 0.0f, 1.0f);
  return true;
}

double QtAudioDevice::currentTime() const { return clock_.nsecsElapsed() / 1e9; }

std::unique_ptr<AudioStream> QtAudioDevice::openStream(const AudioStreamConfiguration& configuration,
                                                       AudioRenderCallback callback, foundation::Error* error) {
  QAudioDevice input = QMediaDevices::defaultAudioInput();
  for (const QAudioDevice& device : QMediaDevices::audioInputs())
    if (QString::fromUtf8(device.id()) == configuration.inputUid) input = device;
  const bool microphoneOnly = configuration.outputChannels == 0 && configuration.inputChannels > 0;
  if (!microphoneOnly && configuration.inputChannels > 0 && input.isNull()) {
    if (error) *error = audioError(AudioErrorCode::DeviceUnavailable, QStringLiteral("No microphone is available."));
    return nullptr;
  }
  // A capture stream reports from the main queue, when the device may be gone.
  const auto stopped = [weakSelf = weak_from_this()] {
    if (const auto self = weakSelf.lock()) self->notifyConfigurationChange();
  };
  std::unique_ptr<AudioStream> stream;
  if (microphoneOnly && input.isNull()) {
    // A server whose only sources are its outputs' monitors has no microphone: the takes
    // record silence on the device's clock, as they do without a server.
    stream = std::make_unique<SilentCaptureStream>(configuration, std::move(callback), clock_);
  } else if (microphoneOnly) {
    stream = QtCaptureStream::start(input, configuration, std::move(callback), clock_, inputGain_, stopped, error);
  } else {
    auto played = std::make_unique<Stream>(configuration, std::move(callback), clock_, stopped);
    if (played->start(input, inputGain_, error)) stream = std::move(played);
  }
  if (stream) bufferLatency_ = configuration.framesPerBuffer / configuration.sampleRate;
  return stream;
}

}  // namespace platform::audio
