#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class SBInputChannelLayout;
class SBInputMonitor;

// The camera screen's view. This part of it configures the shared audio session
// for recording and answers the route questions of the studio's screens: which
// outputs sound goes to, the input port's name, channels and latencies, its
// channel layout and input gain, and what to do when the route changes. Used
// from the main thread.
class SBCameraView {
 public:
  SBCameraView();
  ~SBCameraView();

  // Play-and-record with Bluetooth routes, video-recording mode, the preferred
  // rate (48 kHz with "inputRecordFortyEightkHz", else 44.1 kHz) and 1024-frame
  // buffer, active, and the preferred input by kind: USB audio, line in, headset
  // microphone, built-in microphone, then the rest. Failures are only logged.
  static void setupAudioSession();
  static bool isSpeakerOutput();
  static bool isHeadphoneAttached();
  static bool isBTHeadphoneAttached();
  static bool isWiredHeadphoneAttached();
  static float outputVolume();
  // NO for the built-in microphone; otherwise whether the input has several channels.
  static bool usingStereoMicrophone();
  // "micType", "micName", "micChannels" and, for several channels, "micChannelNames".
  static QVariantMap microphoneInfo();

  static bool isCameraVideoAuthorized();
  static bool isCameraMicAuthorized();
  static bool isCameraVideoAuthorizationUndetermined();
  static bool isCameraMicAuthorizationUndetermined();
  // With the right already decided the completion runs at once with whether it is
  // granted; otherwise the user is asked and it runs on the main queue with the answer.
  static void requestCameraVideoAuthorizationWithCompletion(std::function<void(bool granted)> completion);
  static void requestCameraMicAuthorizationWithCompletion(std::function<void(bool granted)> completion);
  // Asks for each of camera and microphone that is undetermined, one after the
  // other; YES only when both are granted. The completion runs on the main queue.
  void checkDeviceAuthorizationWithCompletionHandler(std::function<void(bool granted)> completion);

  double inputLatency() const;
  double outputLatency() const;
  // The preferred input's name, else the route's first input's, else "N/A".
  QString inputPortName() const;
  QString outputPortName() const;
  // At least 1.
  int inputPortChannelCount() const;
  // A multi-channel input without a stored layout.
  bool showMultiChannelInputWarning() const;
  // The stored layout of the input port; a multi-channel port seen for the first
  // time gets the default layout, stored at once; none for a one-channel port.
  std::optional<SBInputChannelLayout> activeChannelLayout() const;
  // Stores the layout under its channel name.
  void setActiveChannelLayout(const SBInputChannelLayout& layout);
  // NO when the session cannot set the input gain, or when a stored gain above 0 did not take.
  bool inputGainSettable() const;

  // Re-applies the rate and IO buffer at camera load: a stereo interface gets
  // max(256, "audioBufferSize") frames, anything else 1024; nothing changes (and
  // nothing is recorded) when both are already in force.
  void setPreferredIOBufferSize();
  // Sets the session's input gain to the stored one, unless the output is the
  // built-in speaker or the gain cannot be set. With `report` the outcome is
  // recorded as the "setInputGain" event.
  void applyStoredInputGain(bool report);
  // Follow the session's route changes until `stopObservingRouteChanges`.
  void observeRouteChanges();
  void stopObservingRouteChanges();
  // Restores input gain and monitoring for the new route; the monitor never plays into the built-in speaker.
  void microphoneRouteChanged(const platform::foundation::Notification& notification);

  // The live microphone monitor, when one runs.
  SBInputMonitor* inputMonitor() const { return inputMonitor_.get(); }

 private:
  std::unique_ptr<SBInputMonitor> inputMonitor_;
  platform::foundation::Observation routeChangeObservation_;
};
