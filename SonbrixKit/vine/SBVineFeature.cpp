#include "SonbrixKit/vine/SBVineFeature.h"

#include "SonbrixKit/share/SBShareDialog.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/vine/SBShareVineModel.h"
#include "SonbrixKit/vine/SBShareVineViewModel.h"
#include "SonbrixKit/vine/SBVineApplication.h"
#include "SonbrixKit/vine/SBVinePostViewController.h"
#include "SonbrixKit/vine/SBVineSession.h"
#include "platform/foundation/ApplicationTeardown.h"

namespace {
// The share dialog lets go of the installed session with the application, not after it.
const bool installedSessionEndsWithTheApplication =
    platform::foundation::ApplicationTeardown::add([] { SBVineFeature::install(nullptr); });
}  // namespace

namespace SBVineFeature {

void install() { install(SBVineSession::sharedInstance()); }

void install(const std::shared_ptr<SBVineSession>& session) {
  SBShareDialog::setVineSession(session);
  if (!session) {
    SBShareDialog::installPostViewModel(SBShareDialog::Network::Vine, nullptr);
    return;
  }
  session->setSignInPresenter(std::make_shared<SBVineApplication>(session));
  SBShareDialog::installPostViewModel(
      SBShareDialog::Network::Vine,
      [session](std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBContent> content,
                std::shared_ptr<SBViewManager> viewManager) {
        auto model = std::make_shared<SBShareVineModel>(std::move(sessionModel), std::move(content), session);
        return std::make_shared<SBShareVineViewModel>(std::move(model), std::move(viewManager));
      });
  SBScreenTable::shared().registerPush<SBShareVineViewModel>(
      [](const std::shared_ptr<SBShareVineViewModel>& viewModel) {
        return SBVinePostViewController::create(viewModel);
      });
}

}  // namespace SBVineFeature
