/*
 * Connects the Instagram client to the share dialog. install() reads the settings and passes on
 * either a client or null; the overload taking a client then sets or clears what the dialog holds.
 * The null path also runs when the application ends, so setup and release go through one function.
 */
#include "SonbrixKit/instagram/SBInstagramFeature.h"

#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/instagram/SBInstagram.h"
#include "SonbrixKit/instagram/SBInstagramPostViewController.h"
#include "SonbrixKit/instagram/SBInstagramView.h"
#include "SonbrixKit/instagram/SBShareInstagramModel.h"
#include "SonbrixKit/instagram/SBShareInstagramViewModel.h"
#include "SonbrixKit/share/SBShareDialog.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "platform/foundation/ApplicationTeardown.h"
#include "platform/foundation/UserDefaults.h"

namespace {
// The share dialog lets go of the installed client with the application, not after it.
const bool installedClientEndsWithTheApplication =
    platform::foundation::ApplicationTeardown::add([] { SBInstagramFeature::install(nullptr); });
}  // namespace

namespace SBInstagramFeature {

void install() {
  const auto configuration = SBServiceConfiguration::load(platform::foundation::UserDefaults::standard());
  // The values follow the declaration order of the struct's fields, as aggregate initialization
  // requires.
  const SBInstagramConfiguration instagram{configuration.instagramClientId, QUrl(configuration.instagramRedirectURI),
                                           QUrl(configuration.instagramAPIBaseURL), configuration.instagramWebHost};
  // When the client id is empty or either address is invalid, null goes on and the dialog's
  // Instagram entry is cleared.
  install(instagram.isConfigured() ? SBInstagram::withConfiguration(instagram) : nullptr);
}

void install(const std::shared_ptr<SBInstagram>& client) {
  SBShareDialog::setInstagramClient(client);
  if (!client) {
    // Passing null here replaces a factory installed earlier, which held the client strongly.
    SBShareDialog::installPostViewModel(SBShareDialog::Network::Instagram, nullptr);
    return;
  }
  client->setWebSignIn(std::make_shared<SBInstagramView>());
  // The factory owns a share of the client, so the view models it makes all post through the same
  // one, and the client lives at least as long as the factory.
  SBShareDialog::installPostViewModel(
      SBShareDialog::Network::Instagram,
      [client](std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBContent> content,
               std::shared_ptr<SBViewManager> viewManager) {
        auto model = std::make_shared<SBShareInstagramModel>(std::move(sessionModel), std::move(content), client);
        return std::make_shared<SBShareInstagramViewModel>(std::move(model), std::move(viewManager));
      });
  SBScreenTable::shared().registerPush<SBShareInstagramViewModel>(
      [](const std::shared_ptr<SBShareInstagramViewModel>& viewModel) {
        return SBInstagramPostViewController::create(viewModel);
      });
}

}  // namespace SBInstagramFeature
