#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"

class SBFeedPostModel;

// A change of a post the user confirms on a card: the question, the accept and
// dismiss titles, and the change itself. The base changes nothing. Main thread.
class SBPostActionViewModel : public SBNavigateableBaseViewModel {
 public:
  SBPostActionViewModel(std::shared_ptr<SBFeedPostModel> model, std::shared_ptr<SBViewManager> viewManager);

  const QString& message() const { return message_; }
  const QString& acceptTitle() const { return acceptTitle_; }
  const QString& dismissTitle() const { return dismissTitle_; }
  std::shared_ptr<SBFeedPostModel> postModel() const;

  // The change, run when the user accepts; the base completes at once.
  virtual platform::reactive::Signal acceptAction();

 protected:
  // The localised question (a key of the strings table), "Yes" and "Cancel".
  void setTexts(const QString& messageKey);

 private:
  QString message_;
  QString acceptTitle_;
  QString dismissTitle_;
};
