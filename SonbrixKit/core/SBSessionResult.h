#pragma once

#include <QVariant>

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

 private:
  bool sessionWasEndedByUser_ = false;
  QVariant result_;
};
