#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/ui/views/AttributedString.h"

#include <QUrl>

class SBActivityUserActionModel;
class SBUserModel;
class SBUserViewModel;

// What every row of the activity lists shows and opens: the first acting user's
// view model (whose picture the cell shows), the styled message and its screen
// reader's text, the post's thumbnail, and the screens a tap or a peek opens (a
// profile, the list of the acting users, a post, a hashtag feed). The message is
// built once by the subclass; its age is read against the clock each time it is
// asked for. Main thread.
class SBActivityRowViewModel : public SBNavigateableBaseViewModel {
 public:
  SBActivityRowViewModel(std::shared_ptr<SBActivityUserActionModel> model, std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBActivityUserActionModel>& rowModel() const { return rowModel_; }
  // Null when the row names no user.
  const std::shared_ptr<SBUserViewModel>& userViewModel() const { return userViewModel_; }
  // The message with the row's age now after it.
  platform::ui::AttributedString message() const;
  // The message and the age now, spoken; empty for rows the screen reader reads from
  // the cell itself.
  QString accessibilityMessage() const;
  QUrl postImageURL() const;

  // A tap on the message or the picture; what it opens depends on the row.
  virtual void activityMessageSelected() = 0;
  // The first user's profile card; null without a user.
  std::shared_ptr<platform::ui::ViewController> previewUser() const;

 protected:
  // The message the age goes after, and whether the screen reader reads it.
  void setTexts(platform::ui::AttributedString message, bool withAccessibility = true);
  void openProfile(const std::shared_ptr<SBUserModel>& user) const;
  // The acting users' list, titled `title`.
  void openUsers(const QString& title) const;
  // Pushes the feed of the post `postId`; `context` becomes the feed's context.
  void openPost(const QString& postId, std::shared_ptr<SBBaseViewModel> context = nullptr) const;
  void openHashtag(const QString& tag) const;

 private:
  std::shared_ptr<SBActivityUserActionModel> rowModel_;
  std::shared_ptr<SBUserViewModel> userViewModel_;
  platform::ui::AttributedString message_;
  bool spoken_ = false;
};
