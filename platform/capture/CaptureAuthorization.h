#pragma once

#include <QString>

#include <functional>

namespace platform::capture {

enum class CaptureMediaType { Video, Audio };
enum class AuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

// Whether the user lets the app use the camera and the microphone. The answers
// are kept in the standard user defaults; an undetermined right is asked through
// the prompt the application installs (a dialog in its window). Used from the main thread.
namespace CaptureAuthorization {

// Shows the question for `type` and calls `answer` once with the user's choice.
using Prompt = std::function<void(CaptureMediaType type, std::function<void(bool granted)> answer)>;

AuthorizationStatus status(CaptureMediaType type);
void setStatus(CaptureMediaType type, AuthorizationStatus status);
void setPrompt(Prompt prompt);
// Asks when the right is undetermined and stores the answer; without a prompt
// the answer is NO and the right stays undetermined. `completion` runs on the main
// queue with whether the right is granted.
void requestAccess(CaptureMediaType type, std::function<void(bool granted)> completion);

}  // namespace CaptureAuthorization

}  // namespace platform::capture
