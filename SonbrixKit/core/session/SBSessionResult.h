#pragma once

#include <QVariant>

#include <memory>

class SBSessionDelegate;
namespace platform::ui {
class ViewController;
}

// How one flow of the library ended: the object it finished with (an app-link model,
// a tag-music model, an error, or anything else a flow hands back).
class SBSessionResult {
 public:
  explicit SBSessionResult(QVariant result);

  const QVariant& result() const { return result_; }
  void setResult(QVariant result) { result_ = std::move(result); }
  // The user cancelled the flow: the result is the session's cancellation error.
  bool sessionWasEndedByUser() const { return sessionWasEndedByUser_; }
  void setSessionWasEndedByUser(bool ended) { sessionWasEndedByUser_ = ended; }

  // To the host, each only when it implements the callback, and nothing without a
  // host: the flow finished, then what an app link asks for.
  void delegate(SBSessionDelegate* host) const;
  // An app link (std::shared_ptr<const SBAppLink>) opens, makes, imports or joins its post.
  void delegateResult(SBSessionDelegate* host) const;
  // The host's screen the social root presents for this result: the studio for an
  // app link to make, import or join a post, or for a cancelled flow; the music-tag
  // screen for an SBMusicTagRequest; none otherwise.
  std::shared_ptr<platform::ui::ViewController> delegateAsMainApplication(SBSessionDelegate* host) const;

 private:
  bool sessionWasEndedByUser_ = false;
  QVariant result_;
};
