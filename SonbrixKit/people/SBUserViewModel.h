#pragma once

#include "SonbrixKit/feed/SBFeedUserRow.h"
#include "SonbrixKit/feed/SBPeopleRowViewModel.h"
#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/Command.h"

class SBMediaPost;
class SBUserModel;

// One user as every social screen shows them: picture, name, follow state, the
// follow commands (which first ask whoever has no account of their own to sign in),
// block, and what selecting or peeking at the user opens: the user's profile,
// through the screens the view manager has for a user view model. Main thread.
class SBUserViewModel : public SBNavigateableBaseViewModel, public SBFeedUserRow, public SBPeopleRowViewModel {
 public:
  static inline const QString defaultPictureName = QStringLiteral("FeedProfile.png");

  // Resets the model's `userPresentedIndex` to 0.
  SBUserViewModel(std::shared_ptr<SBUserModel> model, std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBUserModel>& userModel() const { return userModel_; }

  QString username() const override;
  QUrl profilePictureURL() const override;
  QString defaultProfilePictureName() const override { return defaultPictureName; }
  platform::reactive::Signal usernameSignal() const override;
  platform::reactive::Signal profileImageUrlSignal() const override;
  bool isFollowing() const;
  platform::reactive::Signal isFollowingSignal() const;
  bool isBlocked() const;

  // A new command at each read: follows or unfollows, after a sign-in when needed.
  // Closing the sign-in screen ends it with the cancelled error.
  platform::reactive::Command followCommand();
  // The same from one of the user's posts.
  platform::reactive::Command followPostCommand(std::shared_ptr<SBMediaPost> post);
  platform::reactive::Signal blockUser() const;
  // "Un-Follow" while following, else "Follow", localised.
  QString followText() const;

  qint64 userPresentedIndex() const;
  void setUserPresentedIndex(qint64 index);

  // Pushes this user's profile.
  std::optional<platform::reactive::Signal> selectSignal() override;
  // The user's card.
  std::shared_ptr<platform::ui::ViewController> preview() override;

 private:
  // `follow`, after the first sign-in of a sign-in screen when nobody registered is signed in.
  platform::reactive::Command signedInCommand(std::function<platform::reactive::Signal()> follow);

  std::shared_ptr<SBUserModel> userModel_;
};
