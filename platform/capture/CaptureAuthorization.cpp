/*
 * Keeps the camera and microphone answers as numbers in the user defaults, one key per media type.
 * A request first reads the stored answer and calls the installed prompt only when there is none
 * yet; both paths report back through the main queue.
 */
#include "platform/capture/CaptureAuthorization.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"

namespace platform::capture::CaptureAuthorization {

namespace {

QString keyFor(CaptureMediaType type) {
  return type == CaptureMediaType::Video ? QStringLiteral("CaptureAuthorizationVideo")
                                         : QStringLiteral("CaptureAuthorizationAudio");
}

Prompt& installedPrompt() {
  static Prompt prompt;
  return prompt;
}

}  // namespace

AuthorizationStatus status(CaptureMediaType type) {
  const qint64 stored = foundation::UserDefaults::standard().integerForKey(keyFor(type));
  // A number outside 0 to 3 counts as undetermined, so a stored 7 leads to a new question rather
  // than to an invalid enum value.
  return stored >= 0 && stored <= 3 ? static_cast<AuthorizationStatus>(stored) : AuthorizationStatus::NotDetermined;
}

void setStatus(CaptureMediaType type, AuthorizationStatus status) {
  foundation::UserDefaults::standard().setInteger(static_cast<qint64>(status), keyFor(type));
}

void setPrompt(Prompt prompt) { installedPrompt() = std::move(prompt); }

void requestAccess(CaptureMediaType type, std::function<void(bool granted)> completion) {
  const auto finish = [completion](bool granted) {
    foundation::DispatchQueue::main().async([completion, granted] {
      if (completion) completion(granted);
    });
  };
  const AuthorizationStatus current = status(type);
  if (current != AuthorizationStatus::NotDetermined || !installedPrompt()) {
    finish(current == AuthorizationStatus::Authorized);
    return;
  }
  installedPrompt()(type, [type, finish](bool granted) {
    // Stored before the completion is queued, so a completion that calls `status` sees the new
    // answer.
    setStatus(type, granted ? AuthorizationStatus::Authorized : AuthorizationStatus::Denied);
    finish(granted);
  });
}

}  // namespace platform::capture::CaptureAuthorization
