/*
 * Puts a user model in front of the screens: plain reads pass straight through to it, while
 * following and selecting also involve the view manager. Both follow commands go through
 * signedInCommand, which follows at once for a registered user and otherwise presents the sign-in
 * screen first. Commands and the select signal hold this object weakly, so it must be owned by a
 * shared_ptr, and once it is gone they complete without doing anything.
 */
#include "SonbrixKit/people/SBUserViewModel.h"

#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBAuthenticationViewModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/viewmodels/SBRefusalAlert.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"

using platform::reactive::Command;
using platform::reactive::Signal;

// The base is initialised before userModel_, so it gets its copy of the pointer before the move
// empties the parameter. The index lives in the model, so the reset is seen by whoever else shares
// that model.
SBUserViewModel::SBUserViewModel(std::shared_ptr<SBUserModel> model, std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)), userModel_(std::move(model)) {
  setUserPresentedIndex(0);
}

QString SBUserViewModel::username() const { return userModel_->username(); }
QUrl SBUserViewModel::profilePictureURL() const { return userModel_->profileImageUrl(); }
Signal SBUserViewModel::usernameSignal() const { return userModel_->usernameSignal(); }
Signal SBUserViewModel::profileImageUrlSignal() const { return userModel_->profileImageUrlSignal(); }
bool SBUserViewModel::isFollowing() const { return userModel_->isFollowing(); }
Signal SBUserViewModel::isFollowingSignal() const { return userModel_->isFollowingSignal(); }
bool SBUserViewModel::isBlocked() const { return userModel_->isBlocked(); }
qint64 SBUserViewModel::userPresentedIndex() const { return userModel_->userPresentedIndex(); }
void SBUserViewModel::setUserPresentedIndex(qint64 index) { userModel_->setUserPresentedIndex(index); }
Signal SBUserViewModel::blockUser() const { return userModel_->block(); }

QString SBUserViewModel::followText() const {
  return SBCoreKitConstants::localizedString(isFollowing() ? QStringLiteral("Un-Follow") : QStringLiteral("Follow"));
}

Command SBUserViewModel::signedInCommand(std::function<Signal()> follow) {
  return Command([weak = weak_from_this(), follow](const QVariant&) {
    const auto self = std::static_pointer_cast<SBUserViewModel>(weak.lock());
    if (!self) return Signal::empty();
    if (self->userModel_->userIsRegisterd()) return SBRefusalAlert::saying(follow(), self->viewManager());
    const auto factory = self->userModel_->modelFactory();
    auto authentication =
        std::dynamic_pointer_cast<SBAuthenticationModel>(factory ? factory->authentication() : nullptr);
    // Without a factory, or with an authentication model of another type, there is no sign-in to
    // present, so the command fails instead.
    if (!authentication) return Signal::error(SBSessionError::noActiveSession());
    auto signIn = std::make_shared<SBAuthenticationViewModel>(std::move(authentication), self->viewManager());
    self->viewManager()->presentViewModel(signIn);
    return SBRefusalAlert::saying(
        signIn->authenticated().take(1).flattenMap([follow](const QVariant&) { return follow(); }),
        self->viewManager());
  });
}

Command SBUserViewModel::followCommand() {
  // The closure holds the model rather than this object, so a follow waiting for sign-in can still
  // run after the view model is gone.
  return signedInCommand([model = userModel_] { return model->follow(); });
}

Command SBUserViewModel::followPostCommand(std::shared_ptr<SBMediaPost> post) {
  return signedInCommand([model = userModel_, post] { return model->follow(post); });
}

std::optional<Signal> SBUserViewModel::selectSignal() {
  // The push waits for a subscription; merely asking for the signal opens nothing. The signal then
  // completes without a value.
  return Signal::defer([weak = weak_from_this()] {
    if (const auto self = std::static_pointer_cast<SBUserViewModel>(weak.lock())) {
      self->viewManager()->pushViewModel(self);
    }
    return Signal::empty();
  });
}

std::shared_ptr<platform::ui::ViewController> SBUserViewModel::preview() {
  return viewManager() ? viewManager()->preview(shared_from_this()) : nullptr;
}
