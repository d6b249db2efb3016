#include "SonbrixKit/account/SBAccountFeature.h"

#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBAuthenticationViewController.h"
#include "SonbrixKit/account/SBAuthenticationViewModel.h"
#include "SonbrixKit/account/SBForgotPasswordViewModel.h"
#include "SonbrixKit/account/SBLoginDialog.h"
#include "SonbrixKit/account/SBUserCollaborationSettingsViewModel.h"
#include "SonbrixKit/account/SBUserProfileForgotViewController.h"
#include "SonbrixKit/account/SBUserSettingsPushViewController.h"
#include "SonbrixKit/account/SBUserSettingsPushViewModel.h"
#include "SonbrixKit/account/SBUserSettingsViewController.h"
#include "SonbrixKit/account/SBUserSettingsViewModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBPostNeighbourViewModels.h"
#include "SonbrixKit/share/SBShareDialog.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelServices.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/ui/controllers/NavigationController.h"

namespace {
// Presents the sign-in screen over `authentication` when it is the model this feature
// installs; null otherwise.
std::shared_ptr<SBAuthenticationViewModel> presentSignIn(const std::shared_ptr<SBBaseModel>& authentication,
                                                         const std::shared_ptr<SBViewManager>& viewManager) {
  auto model = std::dynamic_pointer_cast<SBAuthenticationModel>(authentication);
  if (!model) return nullptr;
  auto signIn = std::make_shared<SBAuthenticationViewModel>(std::move(model), viewManager);
  viewManager->presentViewModel(signIn);
  return signIn;
}
}  // namespace

void SBAccountFeature::install() {
  SBFeatureModels::install(SBFeatureModels::Kind::Authentication,
                           [](std::shared_ptr<SBSessionModel> sessionModel, const QVariant&) {
                             return std::make_shared<SBAuthenticationModel>(std::move(sessionModel));
                           });
  // The home feed's radio offers sign-in to whoever has no account of their own.
  SBFeedViewController::installSignInPresenter(
      [](const std::shared_ptr<SBBaseModel>& authentication, const std::shared_ptr<SBViewManager>& viewManager) {
        presentSignIn(authentication, viewManager);
      });
  // A like, follow or promotion by someone without an account of their own carries on
  // after the screen's first sign-in, which is all it waits for; closing the screen
  // ends it.
  SBPostNeighbourViewModels::installSignIn(
      [](const std::shared_ptr<SBFeedPostModel>& post, const std::shared_ptr<SBViewManager>& viewManager) {
        const auto signIn = presentSignIn(post->authentication(), viewManager);
        if (!signIn) return platform::reactive::Signal::error(SBModelServices::noActiveSession());
        return signIn->authenticated().take(1);
      });
  // A share that needs a registered user signs in through the login dialog first.
  SBShareDialog::setSharedSignIn(std::make_shared<SBLoginDialog>());
  auto& screens = SBScreenTable::shared();
  // Presented in its own navigation stack, which the flow's view manager then drives;
  // a form sheet on a tablet.
  screens.registerPresentation<SBAuthenticationViewModel>(
      {}, [](const std::shared_ptr<SBAuthenticationViewModel>& authentication) {
        return std::make_shared<platform::ui::NavigationController>(
            SBAuthenticationViewController::create(authentication));
      });
  screens.registerPush<SBUserSettingsViewModel>([](const std::shared_ptr<SBUserSettingsViewModel>& settings) {
    return SBUserSettingsViewController::create(settings, settings->title(), settings->headers(),
                                                settings->viewModels());
  });
  screens.registerPush<SBUserCollaborationSettingsViewModel>(
      [](const std::shared_ptr<SBUserCollaborationSettingsViewModel>& choice) {
        return SBUserSettingsViewController::create(choice, choice->title(), choice->headers(),
                                                    choice->selectionOptions());
      });
  screens.registerPush<SBUserSettingsPushViewModel>([](const std::shared_ptr<SBUserSettingsPushViewModel>& push) {
    return SBUserSettingsPushViewController::create(push);
  });
  screens.registerPush<SBForgotPasswordViewModel>([](const std::shared_ptr<SBForgotPasswordViewModel>& reset) {
    return SBUserProfileForgotViewController::create(reset);
  });
}
