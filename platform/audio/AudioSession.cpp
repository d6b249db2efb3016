/*
 * Keeps the process-wide sound settings under one mutex and passes questions about ports, gain,
 * latency and volume on to the installed device. Installing a device puts the settings back to
 * their defaults and ties the device's handlers to notifications. A preferred rate or buffer
 * duration is merely remembered until activation turns it into the value in force, while the route
 * is worked out from the device at each request. Device calls and notifications happen with the
 * mutex released, because it is not recursive and an observer may well ask the session something.
 */
#include "platform/audio/AudioSession.h"

#include "platform/audio/AudioError.h"
#include "platform/audio/DeviceClock.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/QtAudioDevice.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <cmath>

namespace platform::audio {

namespace {
// The port types become plain integers so that the list can travel in a notification's variant
// map.
QVariantList outputTypesOf(const AudioDevice& device) {
  QVariantList types;
  for (const AudioPortDescription& output : device.outputs()) types.append(static_cast<int>(output.portType));
  return types;
}

// Bounds, in frames, of the buffer that `setActive` derives from a preferred duration.
constexpr int smallestBuffer = 16;
constexpr int largestBuffer = 8192;

std::shared_ptr<AudioDevice> systemDevice() {
  if (auto device = QtAudioDevice::createIfAvailable()) return device;
  return std::make_shared<NullAudioDevice>();
}

// Built on first use; a null pointer means that no device has been installed yet, which both
// callers test.
std::unique_ptr<AudioSession>& instance() {
  static std::unique_ptr<AudioSession> session;
  return session;
}

}  // namespace

AudioSession& AudioSession::sharedInstance() {
  static std::once_flag created;
  std::call_once(created, [] {
    // An earlier `setDevice` has already made the session, and the system's hardware must not
    // replace the device it installed.
    if (!instance()) setDevice(systemDevice());
  });
  return *instance();
}

void AudioSession::setDevice(std::shared_ptr<AudioDevice> device) {
  std::unique_ptr<AudioSession>& session = instance();
  // The device is copied here and moved only on the next line. `reset` starts by clearing the
  // handlers through `device_`, so a new session needs a device before its first reset.
  if (!session) session.reset(new AudioSession(device));
  session->reset(std::move(device));
}

AudioSession::AudioSession(std::shared_ptr<AudioDevice> device) : device_(std::move(device)) {}

void AudioSession::reset(std::shared_ptr<AudioDevice> device) {
  // The outgoing device is cut off before the swap, so that its later changes are not announced as
  // changes of the session.
  device_->setRouteChangeHandler(nullptr);
  device_->setConfigurationChangeHandler(nullptr);
  {
    std::lock_guard lock(mutex_);
    device_ = std::move(device);
    category_ = Category::SoloAmbient;
    options_ = 0;
    mode_ = Mode::Default;
    portOverride_ = PortOverride::None;
    preferredSampleRate_ = 0;
    preferredIOBufferDuration_ = 0;
    active_ = false;
    sampleRate_ = defaultSampleRate;
    framesPerBuffer_ = defaultFramesPerBuffer;
    preferredInput_.reset();
    inputDataSourceID_.clear();
  }
  // Asked outside the session's lock, as the device takes locks of its own.
  const QVariantList outputTypes = outputTypesOf(*device_);
  {
    std::lock_guard lock(mutex_);
    outputTypes_ = outputTypes;
  }
  // Installed last, once `outputTypes_` is filled, so that the first route change already has a
  // previous list to report. Capturing the bare `this` relies on the session staying in its static
  // pointer.
  device_->setRouteChangeHandler([this](AudioDevice::RouteChangeReason reason) { postRouteChange(reason); });
  device_->setConfigurationChangeHandler(
      [this] { foundation::NotificationCenter::defaultCenter().post(configurationChangeNotification, this); });
}

void AudioSession::postRouteChange(AudioDevice::RouteChangeReason reason) {
  QVariantList previousOutputTypes;
  // This copy keeps the device alive through the calls below, even if another one is installed
  // meanwhile.
  const std::shared_ptr<AudioDevice> routed = device();
  const QVariantList outputTypes = outputTypesOf(*routed);
  // Asked outside the lock, which the host clock takes on every read.
  const auto inputs = routed->availableInputs();
  {
    std::lock_guard lock(mutex_);
    // Taking the old list and storing the new one in a single step chains the reports: going from
    // speaker to headphones and back reports the speaker first, then the headphones.
    previousOutputTypes = std::exchange(outputTypes_, outputTypes);
    // A preference is dropped once its input has gone. If the device was swapped in between,
    // `inputs` describes the former one and says nothing about the present preference, which
    // therefore stays.
    if (preferredInput_ && device_ == routed &&
        std::find(inputs.begin(), inputs.end(), *preferredInput_) == inputs.end())
      preferredInput_.reset();
  }
  foundation::NotificationCenter::defaultCenter().post(
      routeChangeNotification, this,
      {{routeChangeReasonKey, static_cast<int>(reason)}, {routeChangePreviousOutputTypesKey, previousOutputTypes}});
}

void AudioSession::postInterruption(InterruptionType type, bool shouldResume) {
  QVariantMap info{{interruptionTypeKey, static_cast<int>(type)}};
  // The option key is present only when an interruption ends, so an observer must not expect it
  // when one begins.
  if (type == InterruptionType::Ended) info.insert(interruptionOptionKey, shouldResume ? 1 : 0);
  foundation::NotificationCenter::defaultCenter().post(interruptionNotification, this, info);
}

// Hands out a shared copy, so callers can use the device without holding the mutex.
std::shared_ptr<AudioDevice> AudioSession::device() const {
  std::lock_guard lock(mutex_);
  return device_;
}

std::shared_ptr<media::Clock> AudioSession::hostClock() {
  // The device is looked up at each read rather than captured, so whoever holds this clock follows
  // a device swap without fetching the clock again.
  static const auto clock = std::make_shared<DeviceClock>([] { return sharedInstance().device(); });
  return clock;
}

bool AudioSession::setCategory(Category category, unsigned options, foundation::Error*) {
  std::lock_guard lock(mutex_);
  category_ = category;
  options_ = options;
  return true;
}

AudioSession::Category AudioSession::category() const {
  std::lock_guard lock(mutex_);
  return category_;
}

unsigned AudioSession::categoryOptions() const {
  std::lock_guard lock(mutex_);
  return options_;
}

bool AudioSession::setMode(Mode mode, foundation::Error*) {
  std::lock_guard lock(mutex_);
  mode_ = mode;
  return true;
}

AudioSession::Mode AudioSession::mode() const {
  std::lock_guard lock(mutex_);
  return mode_;
}

// Takes effect at the next `currentRoute`, which filters the outputs by it; no route change is
// posted.
bool AudioSession::overrideOutputAudioPort(PortOverride portOverride, foundation::Error*) {
  std::lock_guard lock(mutex_);
  portOverride_ = portOverride;
  return true;
}

bool AudioSession::setPreferredSampleRate(double sampleRate, foundation::Error* error) {
  // The negated comparison refuses NaN as well as zero and negatives. Zero has to stay out because
  // `setActive` reads it as "no preference".
  if (!(sampleRate > 0)) {
    if (error)
      *error = audioError(AudioErrorCode::UnsupportedFormat, QStringLiteral("The sample rate must be above 0."));
    return false;
  }
  std::lock_guard lock(mutex_);
  preferredSampleRate_ = sampleRate;
  return true;
}

double AudioSession::preferredSampleRate() const {
  std::lock_guard lock(mutex_);
  return preferredSampleRate_;
}

bool AudioSession::setPreferredIOBufferDuration(double seconds, foundation::Error* error) {
  if (!(seconds > 0)) {
    if (error)
      *error = audioError(AudioErrorCode::UnsupportedFormat, QStringLiteral("The buffer duration must be above 0."));
    return false;
  }
  std::lock_guard lock(mutex_);
  preferredIOBufferDuration_ = seconds;
  return true;
}

double AudioSession::preferredIOBufferDuration() const {
  std::lock_guard lock(mutex_);
  return preferredIOBufferDuration_;
}

bool AudioSession::setActive(bool active, foundation::Error*) {
  std::lock_guard lock(mutex_);
  active_ = active;
  // Deactivating leaves the rate and buffer in force as they were. Activating without a preference
  // also keeps the present values, not necessarily the defaults.
  if (active) {
    // The rate must be settled first, since the buffer's frame count is computed from it.
    if (preferredSampleRate_ > 0) sampleRate_ = preferredSampleRate_;
    if (preferredIOBufferDuration_ > 0) {
      // At 48000 Hz, 0.005 s gives 240 frames; 0.0001 s gives 4.8, rounded to 5 and raised to 16;
      // 1 s gives 48000, cut to 8192.
      const auto frames = std::lround(preferredIOBufferDuration_ * sampleRate_);
      framesPerBuffer_ = static_cast<int>(std::clamp<long>(frames, smallestBuffer, largestBuffer));
    }
  }
  return true;
}

bool AudioSession::isActive() const {
  std::lock_guard lock(mutex_);
  return active_;
}

double AudioSession::sampleRate() const {
  std::lock_guard lock(mutex_);
  return sampleRate_;
}

double AudioSession::ioBufferDuration() const {
  std::lock_guard lock(mutex_);
  // Computed from the frames in force, so it can differ from the preferred duration after rounding
  // and clamping; the defaults give 1024 / 48000, about 0.0213 s.
  return framesPerBuffer_ / sampleRate_;
}

int AudioSession::framesPerBuffer() const {
  std::lock_guard lock(mutex_);
  return framesPerBuffer_;
}

std::vector<AudioPortDescription> AudioSession::availableInputs() const { return device()->availableInputs(); }

std::vector<AudioDataSourceDescription> AudioSession::inputDataSources() const {
  const auto route = currentRoute();
  // Only the route's first input counts, so the answer changes with the preferred input.
  return route.inputs.empty() ? std::vector<AudioDataSourceDescription>{} : route.inputs.front().dataSources;
}

std::optional<AudioDataSourceDescription> AudioSession::inputDataSource() const {
  QString chosen;
  {
    std::lock_guard lock(mutex_);
    chosen = inputDataSourceID_;
  }
  // The remembered ID is matched against the present input's sources. A choice made for an input
  // with other IDs thus yields nothing here, but counts again when that input returns.
  for (const auto& source : inputDataSources())
    if (source.dataSourceID == chosen) return source;
  return std::nullopt;
}

bool AudioSession::setInputDataSource(const AudioDataSourceDescription& source, foundation::Error* error) {
  const auto sources = inputDataSources();
  if (std::find(sources.begin(), sources.end(), source) == sources.end()) {
    if (error)
      *error = audioError(AudioErrorCode::UnknownPort,
                          QStringLiteral("The input has no microphone “%1”.").arg(source.dataSourceName));
    return false;
  }
  std::lock_guard lock(mutex_);
  inputDataSourceID_ = source.dataSourceID;
  return true;
}

bool AudioSession::setPreferredInput(const AudioPortDescription& input, foundation::Error* error) {
  const auto inputs = availableInputs();
  if (std::find(inputs.begin(), inputs.end(), input) == inputs.end()) {
    if (error)
      *error = audioError(AudioErrorCode::UnknownPort, QStringLiteral("“%1” is not available.").arg(input.portName));
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    // Choosing the same input again succeeds without posting a second route change.
    if (preferredInput_ == input) return true;
    preferredInput_ = input;
  }
  // Called after the block above has released the mutex, because `postRouteChange` locks it again.
  postRouteChange(AudioDevice::RouteChangeReason::Unknown);
  return true;
}

std::optional<AudioPortDescription> AudioSession::preferredInput() const {
  std::lock_guard lock(mutex_);
  return preferredInput_;
}

AudioRoute AudioSession::currentRoute() const {
  std::shared_ptr<AudioDevice> device;
  std::optional<AudioPortDescription> preferred;
  PortOverride portOverride;
  {
    // Device, preference and override are copied together, so the route is built from one
    // consistent state.
    std::lock_guard lock(mutex_);
    device = device_;
    preferred = preferredInput_;
    portOverride = portOverride_;
  }
  AudioRoute route;
  const auto inputs = device->availableInputs();
  // Without a preference the first input is taken. A preferred input that is no longer listed
  // leaves the route without an input instead of falling back to the first.
  const auto chosen = preferred ? std::find(inputs.begin(), inputs.end(), *preferred) : inputs.begin();
  if (chosen != inputs.end()) route.inputs.push_back(*chosen);
  route.outputs = device->outputs();
  // The override can only remove outputs: a device that lists no built-in speaker ends up with
  // none.
  if (portOverride == PortOverride::Speaker) {
    std::erase_if(route.outputs,
                  [](const AudioPortDescription& port) { return port.portType != AudioPortType::BuiltInSpeaker; });
  }
  return route;
}

float AudioSession::inputGain() const { return device()->inputGain(); }

bool AudioSession::isInputGainSettable() const { return device()->isInputGainSettable(); }

bool AudioSession::setInputGain(float gain, foundation::Error* error) {
  // The device decides whether the gain can be set; its refusal is turned into the error here.
  if (device()->setInputGain(gain)) return true;
  if (error)
    *error =
        audioError(AudioErrorCode::InputGainNotSettable, QStringLiteral("The input gain cannot be set on this input."));
  return false;
}

double AudioSession::inputLatency() const { return device()->inputLatency(); }

double AudioSession::outputLatency() const { return device()->outputLatency(); }

float AudioSession::outputVolume() const { return device()->outputVolume(); }

}  // namespace platform::audio
