/*
 * Configures the shared audio session for recording, picks the input to record from, and answers
 * the camera view's questions about ports, capture rights, latency and gain. Port queries read the
 * session's route or preferred input afresh, so an answer holds only until the route changes. The
 * settings supply the wanted rate, the chosen input, buffer size, gain and the channel layouts
 * kept per port name. Setup steps that fail are logged or tracked, and the next step still runs.
 * Once observeRouteChanges() has been called, a route change rebuilds the input monitor on the
 * main queue.
 */
#include "platform/audio/AudioSession.h"
#include "platform/capture/CaptureAuthorization.h"
#include "platform/foundation/DispatchQueue.h"
#include "studio/audio/SBInputMonitor.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/recording/Logging.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBInputChannelLayout.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

using platform::audio::AudioPortDescription;
using platform::audio::AudioPortType;
using platform::audio::AudioSession;
using platform::capture::AuthorizationStatus;
using platform::capture::CaptureMediaType;
using platform::foundation::Error;
namespace CaptureAuthorization = platform::capture::CaptureAuthorization;

namespace {

const QString notAvailable = QStringLiteral("N/A");
// Used unless a multichannel external input is in the route. 1024 frames last about 21.3 ms at
// 48000 Hz and 23.2 ms at 44100 Hz.
constexpr int builtInBufferFrames = 1024;
// Lower bound for the buffer size taken from the settings: 128 is raised to 256, while 512 is
// kept.
constexpr int smallestInterfaceBufferFrames = 256;

AudioSession& session() { return AudioSession::sharedInstance(); }

double wantedSampleRate() {
  return SBVocalyneSettings::sharedSettings().inputRecordFortyEightkHz() ? 48000.0 : 44100.0;
}

// Looks at every output of the current route, not just the first, so one matching port among
// several is enough. An empty route gives false.
bool anyOutputOf(std::initializer_list<AudioPortType> types) {
  const auto outputs = session().currentRoute().outputs;
  return std::any_of(outputs.begin(), outputs.end(), [types](const AudioPortDescription& port) {
    return std::find(types.begin(), types.end(), port.portType) != types.end();
  });
}

// Only the front input of the route counts for the queries below; nullopt means that the route has
// no input at all.
std::optional<AudioPortDescription> firstInput() {
  const auto inputs = session().currentRoute().inputs;
  if (inputs.empty()) return std::nullopt;
  return inputs.front();
}

// Lower is preferred; kinds not listed come after all listed ones.
int inputRank(AudioPortType type) {
  // The position in this array is the rank: USBAudio 0, LineIn 1, HeadsetMic 2, BuiltInMic 3. For
  // any other type find() stops at the end, which gives 4, so reordering the entries changes which
  // input is picked.
  static constexpr AudioPortType priority[] = {AudioPortType::USBAudio, AudioPortType::LineIn,
                                               AudioPortType::HeadsetMic, AudioPortType::BuiltInMic};
  return static_cast<int>(std::find(std::begin(priority), std::end(priority), type) - std::begin(priority));
}

// The input the person chose in the microphone settings while it is there; else the
// desktop's default input, which the person set up in the desktop's own settings; else
// the first of the kinds a musician plugs in.
std::optional<AudioPortDescription> inputToRecordFrom(const std::vector<AudioPortDescription>& inputs) {
  const QString chosen = SBVocalyneSettings::sharedSettings().chosenInputUID();
  const auto found = std::find_if(inputs.begin(), inputs.end(), [&](const AudioPortDescription& input) {
    // Without the empty check, an input whose uid is empty would match when no choice is stored.
    return !chosen.isEmpty() && input.uid == chosen;
  });
  if (found != inputs.end()) return *found;
  const auto standard = std::find_if(inputs.begin(), inputs.end(), [](const auto& input) { return input.isDefault; });
  if (standard != inputs.end()) return *standard;
  // Equal ranks go to the earlier entry, as min_element keeps the first smallest. With BuiltInMic
  // (3) followed by LineIn (1), LineIn is taken.
  const auto best = std::min_element(inputs.begin(), inputs.end(), [](const auto& a, const auto& b) {
    return inputRank(a.portType) < inputRank(b.portType);
  });
  // Only an empty list gets past this test, so nullopt means that there was nothing to choose
  // from.
  if (best != inputs.end()) return *best;
  return std::nullopt;
}

QStringList portNames(const std::vector<AudioPortDescription>& ports) {
  QStringList names;
  for (const auto& port : ports) names << port.portName;
  return names;
}

// Once the person has decided, completion runs before this function returns; only an undetermined
// right goes through requestAccess(). Callers must cope with both timings. A null completion ends
// the call at once, so no access is requested either.
void requestAuthorization(CaptureMediaType type, std::function<void(bool)> completion) {
  if (!completion) return;
  const AuthorizationStatus status = CaptureAuthorization::status(type);
  if (status != AuthorizationStatus::NotDetermined) {
    completion(status == AuthorizationStatus::Authorized);
    return;
  }
  CaptureAuthorization::requestAccess(type, std::move(completion));
}

// The error comes in by reference, so the call that fills it, written as the first argument, has
// finished by the time the text is read here. It is read only on failure, which lets callers reuse
// one Error for several steps.
void logFailure(bool done, const Error& error) {
  if (!done) qCWarning(lcAudioSession) << error.description();
}

}  // namespace

// Category, mode, port override, rate and buffer duration are requested before activation, and the
// input is chosen after it. No step returns early: if the category is refused, for instance, the
// session is still activated.
void SBCameraView::setupAudioSession() {
  AudioSession& audio = session();
  Error error;
  logFailure(audio.setCategory(AudioSession::Category::PlayAndRecord,
                               AudioSession::AllowBluetooth | AudioSession::AllowBluetoothA2DP, &error),
             error);
  logFailure(audio.setMode(AudioSession::Mode::VideoRecording, &error), error);
  logFailure(audio.overrideOutputAudioPort(AudioSession::PortOverride::None, &error), error);
  const double rate = wantedSampleRate();
  logFailure(audio.setPreferredSampleRate(rate, &error), error);
  // The session takes a duration, not a frame count, so the frames are divided by the same rate
  // requested just above.
  logFailure(audio.setPreferredIOBufferDuration(builtInBufferFrames / rate, &error), error);
  const bool activated = audio.setActive(true, &error);
  logFailure(activated, error);
  qCInfo(lcAudioSession) << "AudioSession activated" << activated;
  preferInputToRecordFrom();
}

void SBCameraView::preferInputToRecordFrom() {
  AudioSession& audio = session();
  const auto inputs = audio.availableInputs();
  qCInfo(lcAudioSession) << "available" << portNames(inputs);
  Error error;
  // With no available input the session's preference is left as it was. The preferred input is
  // then read back for the log rather than assumed from the request.
  if (const auto input = inputToRecordFrom(inputs)) logFailure(audio.setPreferredInput(*input, &error), error);
  const auto preferred = audio.preferredInput();
  qCInfo(lcAudioSession) << "preferred" << (preferred ? preferred->portName : notAvailable);
}

bool SBCameraView::isSpeakerOutput() { return anyOutputOf({AudioPortType::BuiltInSpeaker}); }

bool SBCameraView::isHeadphoneAttached() {
  return anyOutputOf({AudioPortType::Headphones, AudioPortType::BluetoothHFP, AudioPortType::BluetoothA2DP}) ||
         isBTHeadphoneAttached();
}

bool SBCameraView::isBTHeadphoneAttached() {
  return anyOutputOf({AudioPortType::BluetoothHFP, AudioPortType::BluetoothA2DP});
}

bool SBCameraView::isWiredHeadphoneAttached() { return anyOutputOf({AudioPortType::Headphones}); }

float SBCameraView::outputVolume() { return session().outputVolume(); }

// The built-in microphone gives false whatever its channel count. setPreferredIOBufferSize() uses
// this result to decide whether the buffer size in the settings applies.
bool SBCameraView::usingStereoMicrophone() {
  const auto input = firstInput();
  if (!input || input->portType == AudioPortType::BuiltInMic) return false;
  return input->channelCount() > 1;
}

// An input that is present but marked silent counts as no sound input.
bool SBCameraView::hasSoundInput() {
  const auto input = firstInput();
  return input && !input->silent;
}

// Without an input the map still holds micType and micName as "N/A" and micChannels as 0, so these
// three keys can be read unconditionally. micChannelNames is there only for more than one channel.
QVariantMap SBCameraView::microphoneInfo() {
  const auto input = firstInput();
  QVariantMap info{{QStringLiteral("micType"), input ? audioPortTypeName(input->portType) : notAvailable},
                   {QStringLiteral("micName"), input && !input->portName.isEmpty() ? input->portName : notAvailable},
                   {QStringLiteral("micChannels"), input ? input->channelCount() : 0}};
  if (input && input->channelCount() > 1) {
    QStringList names;
    // Unnamed channels are skipped, so the list can be shorter than micChannels and a position in
    // it is not a channel index.
    for (const QString& name : input->channelNames)
      if (!name.isEmpty()) names << name;
    info.insert(QStringLiteral("micChannelNames"), names);
  }
  return info;
}

bool SBCameraView::isCameraVideoAuthorized() {
  return CaptureAuthorization::status(CaptureMediaType::Video) == AuthorizationStatus::Authorized;
}

bool SBCameraView::isCameraMicAuthorized() {
  return CaptureAuthorization::status(CaptureMediaType::Audio) == AuthorizationStatus::Authorized;
}

bool SBCameraView::isCameraVideoAuthorizationUndetermined() {
  return CaptureAuthorization::status(CaptureMediaType::Video) == AuthorizationStatus::NotDetermined;
}

bool SBCameraView::isCameraMicAuthorizationUndetermined() {
  return CaptureAuthorization::status(CaptureMediaType::Audio) == AuthorizationStatus::NotDetermined;
}

void SBCameraView::requestCameraVideoAuthorizationWithCompletion(std::function<void(bool)> completion) {
  requestAuthorization(CaptureMediaType::Video, std::move(completion));
}

void SBCameraView::requestCameraMicAuthorizationWithCompletion(std::function<void(bool)> completion) {
  requestAuthorization(CaptureMediaType::Audio, std::move(completion));
}

void SBCameraView::checkDeviceAuthorizationWithCompletionHandler(std::function<void(bool)> completion) {
  if (!completion) return;
  // Each right that is still open is asked, so recording never starts without one of them.
  CaptureAuthorization::requestAccess(CaptureMediaType::Video, [completion](bool camera) {
    // The microphone is requested from inside the camera's answer, one after the other, and even
    // when the camera was refused. completion therefore runs once, after both answers, with true
    // only if both are granted.
    CaptureAuthorization::requestAccess(CaptureMediaType::Audio,
                                        [completion, camera](bool microphone) { completion(camera && microphone); });
  });
}

double SBCameraView::inputLatency() const { return session().inputLatency(); }

double SBCameraView::outputLatency() const { return session().outputLatency(); }

// The preferred input's name wins over that of the current route's first input. The result is also
// the key under which channel layouts are looked up, so changing this order changes which stored
// layout is found.
QString SBCameraView::inputPortName() const {
  const auto preferred = session().preferredInput();
  if (preferred && !preferred->portName.isEmpty()) return preferred->portName;
  const auto input = firstInput();
  return input && !input->portName.isEmpty() ? input->portName : notAvailable;
}

QString SBCameraView::outputPortName() const {
  const auto outputs = session().currentRoute().outputs;
  return outputs.empty() || outputs.front().portName.isEmpty() ? notAvailable : outputs.front().portName;
}

// Never below 1, even with no input or a reported count of 0, so callers can build a layout from
// it directly.
int SBCameraView::inputPortChannelCount() const {
  const auto input = firstInput();
  return input ? std::max(input->channelCount(), 1) : 1;
}

// True for two or more channels as long as no layout is stored for the port name; storing one ends
// the warning.
bool SBCameraView::showMultiChannelInputWarning() const {
  return inputPortChannelCount() >= 2 &&
         SBVocalyneSettings::sharedSettings().channelLayoutForInputPortName(inputPortName()).isEmpty();
}

// Although const, this can write to the settings: the first call for a multichannel port stores
// the default layout it builds. A default with at most one available channel returns nullopt and
// stores nothing.
std::optional<SBInputChannelLayout> SBCameraView::activeChannelLayout() const {
  const QString portName = inputPortName();
  const QVariantMap stored = SBVocalyneSettings::sharedSettings().channelLayoutForInputPortName(portName);
  if (!stored.isEmpty()) return SBInputChannelLayout(stored);
  SBInputChannelLayout layout = SBInputChannelLayout::layoutWithChannelCount(inputPortChannelCount(), portName);
  if (layout.availableChannelCount() <= 1) return std::nullopt;
  SBVocalyneSettings::sharedSettings().setChannelLayout(layout.metadata(), portName);
  return layout;
}

// Stored under the layout's own channelName(), so activeChannelLayout() finds it only if that
// equals inputPortName().
void SBCameraView::setActiveChannelLayout(const SBInputChannelLayout& layout) {
  SBVocalyneSettings::sharedSettings().setChannelLayout(layout.metadata(), layout.channelName());
}

bool SBCameraView::inputGainSettable() const {
  if (!session().isInputGainSettable()) return false;
  // A gain that reads 0 although the stored one is above 0 is treated as not adjustable. With 0.8
  // stored and 0 read the result is false; with 0 stored and 0 read it is true.
  return !(session().inputGain() == 0.0f && SBVocalyneSettings::sharedSettings().audioInputGain() > 0);
}

void SBCameraView::setPreferredIOBufferSize() {
  AudioSession& audio = session();
  const double wanted = wantedSampleRate();
  // A session that reports no rate yet falls back to the wanted one, which keeps the division
  // below away from zero.
  const double rate = audio.sampleRate() > 0 ? audio.sampleRate() : wanted;
  const double frames =
      usingStereoMicrophone()
          ? std::max<double>(smallestInterfaceBufferFrames, SBVocalyneSettings::sharedSettings().audioBufferSize())
          : builtInBufferFrames;
  const double duration = frames / rate;
  const double existing = audio.ioBufferDuration();
  // Skips the restart below, which would interrupt audio. The durations come from divisions, so
  // they are compared within a nanosecond; one frame at 48000 Hz is about 20,800 ns.
  if (std::fabs(duration - existing) < 1e-9 && audio.sampleRate() == wanted) return;

  const auto step = [](bool done, const Error& error, const QString& operation) {
    if (done) return;
    SBAppAnalytics::sharedInstance().track(QStringLiteral("loadWithPreview"),
                                           {{QStringLiteral("error"), error.description()},
                                            {QStringLiteral("code"), error.code},
                                            {QStringLiteral("operation"), operation}});
  };
  Error error;
  // The session is taken down before the new rate and duration are requested, then brought up
  // again. A failed step is tracked but does not end the sequence, so reactivation is still
  // attempted.
  step(audio.setActive(false, &error), error, QStringLiteral("setActive NO"));
  step(audio.setPreferredSampleRate(wanted, &error), error, QStringLiteral("setPreferredSampleRate"));
  step(audio.setPreferredIOBufferDuration(duration, &error), error, QStringLiteral("setPreferredIOBufferDuration"));
  step(audio.setActive(true, &error), error, QStringLiteral("setActive YES"));
  SBAppAnalytics::sharedInstance().track(
      QStringLiteral("loadWithPreview"),
      {{QStringLiteral("existing"), existing}, {QStringLiteral("new"), audio.ioBufferDuration()}});
}

void SBCameraView::applyStoredInputGain(bool report) {
  // Leaves the gain alone while the built-in speaker is an output, or when the session does not
  // allow setting it.
  if (isSpeakerOutput() || !session().isInputGainSettable()) return;
  const auto stored = static_cast<float>(SBVocalyneSettings::sharedSettings().audioInputGain());
  // Read before the change so that the report can show the old value beside the new one.
  const float existing = session().inputGain();
  Error error;
  const bool set = session().setInputGain(stored, &error);
  if (!report) return;
  SBAppAnalytics::sharedInstance().track(
      QStringLiteral("setInputGain"),
      {{QStringLiteral("set"), stored},
       {QStringLiteral("existing"), existing},
       {QStringLiteral("new"), session().inputGain()},
       {QStringLiteral("error"), set ? QStringLiteral("(null)") : error.description()}});
}

// The handler captures this directly, so the observation must not outlive the view. Storing the
// new one replaces any earlier one.
void SBCameraView::observeRouteChanges() {
  routeChangeObservation_ = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      AudioSession::routeChangeNotification, nullptr, &platform::foundation::DispatchQueue::main(),
      [this](const platform::foundation::Notification& notification) { microphoneRouteChanged(notification); });
}

void SBCameraView::stopObservingRouteChanges() { routeChangeObservation_.reset(); }

void SBCameraView::microphoneRouteChanged(const platform::foundation::Notification& notification) {
  // Our own reconfiguration below must not come back here.
  stopObservingRouteChanges();
  SBAppAnalytics::sharedInstance().track(notification.name, notification.userInfo);
  if (inputMonitor_) inputMonitor_->stop();
  inputMonitor_.reset();
  // The old monitor is gone by now whatever the new route is. With the speaker as output none is
  // built, since its sound would reach the microphone again; otherwise a new one gets the gain,
  // multiplier and panning from the current settings.
  if (!isSpeakerOutput()) {
    applyStoredInputGain(false);
    if (SBVocalyneSettings::sharedSettings().inputMonitorOn()) {
      inputMonitor_ = std::make_unique<SBInputMonitor>();
      inputMonitor_->setMultiplier(SBVocalyneSettings::sharedSettings().audioInputMultiplier());
      inputMonitor_->setPanning(static_cast<int>(SBVocalyneSettings::sharedSettings().audioInputPan()));
      inputMonitor_->setupAndStartMonitor(true);
    }
  }
  observeRouteChanges();
}
