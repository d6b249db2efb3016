/*
 * Fills two registries: the shared screen table, keyed by view model type, and SBFeatureModels,
 * keyed by kind. A presented view model gets its screen wrapped in a new navigation stack, while a
 * pushed one gets the bare screen, since it lands on a stack that already exists. The feature
 * factories take the session and a loosely typed subject, and unpack from it what their model
 * needs.
 */
#include "SonbrixKit/social/screens/SBKitScreens.h"

#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "SonbrixKit/social/models/SBFeaturedModel.h"
#include "SonbrixKit/social/screens/SBFeedNavigationController.h"
#include "SonbrixKit/social/screens/SBReportReasonsViewModel.h"
#include "SonbrixKit/social/screens/SBReportingViewController.h"
#include "SonbrixKit/social/screens/SBStoreKitModel.h"
#include "SonbrixKit/social/screens/SBWebContentModel.h"
#include "SonbrixKit/social/screens/SBWebContentViewModel.h"
#include "SonbrixKit/social/screens/SBWebViewController.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"

#include <QUrl>

using platform::ui::ModalPresentationStyle;
using platform::ui::ModalTransitionStyle;

namespace SBKitScreens {

void install() {
  SBScreenTable& table = SBScreenTable::shared();
  table.registerPresentation<SBWebContentViewModel>({}, [](const std::shared_ptr<SBWebContentViewModel>& viewModel) {
    return std::make_shared<SBFeedNavigationController>(SBWebViewController::create(viewModel));
  });
  table.registerPresentation<SBReportReasonsViewModel>(
      {ModalPresentationStyle::FullScreen, ModalTransitionStyle::CoverVertical},
      [](const std::shared_ptr<SBReportReasonsViewModel>& viewModel) {
        return std::make_shared<SBFeedNavigationController>(SBReportingViewController::create(viewModel));
      });
  // A page pushed on a stack goes back with the stack's back button.
  table.registerPush<SBWebContentViewModel>([](const std::shared_ptr<SBWebContentViewModel>& viewModel) {
    // Set before the screen is created from the view model, so the flag is already in place while
    // the screen is built.
    viewModel->setHideCloseButton(true);
    return SBWebViewController::create(viewModel);
  });

  SBFeatureModels::install(
      SBFeatureModels::Kind::Store, [](std::shared_ptr<SBSessionModel> sessionModel, const QVariant& subject) {
        // A subject of another type converts to a null pointer, and the store model is then made
        // with null links. The local copy keeps the post, and so its links, alive during the
        // constructor call.
        const auto post = subject.value<std::shared_ptr<SBMediaPost>>();
        return std::make_shared<SBStoreKitModel>(post ? post->appLinks.get() : nullptr, std::move(sessionModel));
      });
  SBFeatureModels::install(SBFeatureModels::Kind::WebContent, [](std::shared_ptr<SBSessionModel> sessionModel,
                                                                 const QVariant& subject) {
    // A subject that is not a map becomes an empty one, and a missing key gives an empty address
    // or title, not a failure. The address is passed on fully encoded, so a space in its path
    // travels as %20.
    const QVariantMap page = subject.toMap();
    return std::make_shared<SBWebContentModel>(page.value(QStringLiteral("url")).toUrl().toString(QUrl::FullyEncoded),
                                               page.value(QStringLiteral("title")).toString(), std::move(sessionModel));
  });
  SBFeatureModels::install(SBFeatureModels::Kind::FeaturedPosts,
                           [](std::shared_ptr<SBSessionModel> sessionModel, const QVariant&) {
                             return std::make_shared<SBFeaturedModel>(std::move(sessionModel));
                           });
}

}  // namespace SBKitScreens
