/*
 * Connects the discover screens to the rest of the program. Installing registers model makers by
 * kind and screen makers by view model class, so that other code can reach them without naming the
 * classes here. The two tab screens are instead put together directly: models over the session,
 * view models over the models, then the controller on top. Tracking names are set before a
 * controller takes over its view model.
 */
#include "SonbrixKit/discover/SBDiscoverFeature.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/discover/SBAppsModel.h"
#include "SonbrixKit/discover/SBAppsViewController.h"
#include "SonbrixKit/discover/SBAppsViewModel.h"
#include "SonbrixKit/discover/SBChannelsModel.h"
#include "SonbrixKit/discover/SBChannelsViewController.h"
#include "SonbrixKit/discover/SBChannelsViewModel.h"
#include "SonbrixKit/discover/SBDiscoverBannerModel.h"
#include "SonbrixKit/discover/SBDiscoverBannerViewModel.h"
#include "SonbrixKit/discover/SBDiscoverViewModel.h"
#include "SonbrixKit/discover/SBFeaturedSearchViewController.h"
#include "SonbrixKit/discover/SBPeopleSearchModel.h"
#include "SonbrixKit/discover/SBSearchViewModel.h"
#include "SonbrixKit/discover/SBTagSearchModel.h"
#include "SonbrixKit/discover/SBTagsModel.h"
#include "SonbrixKit/discover/SBTagsViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "SonbrixKit/social/models/SBPopularFeedModel.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"

#include <QLocale>

using Kind = SBFeatureModels::Kind;

namespace {
const QString trackingName = QStringLiteral("Discover");

// Registers a maker that needs nothing but the session model; the second argument, a parameter for
// the model, is ignored. A model whose constructor takes more cannot be installed this way.
template <typename Model>
void installModel(Kind kind) {
  SBFeatureModels::install(kind, [](std::shared_ptr<SBSessionModel> sessionModel, const QVariant&) {
    return std::make_shared<Model>(std::move(sessionModel));
  });
}
}  // namespace

namespace SBDiscoverFeature {

void install() {
  installModel<SBPeopleSearchModel>(Kind::PeopleSearch);
  installModel<SBTagSearchModel>(Kind::TagSearch);
  installModel<SBChannelsModel>(Kind::Channels);
  auto& screens = SBScreenTable::shared();
  // The view model's class is the key, so pushing a channels view model is enough to get its
  // screen. The maker leaves the tracking name as the opener set it.
  screens.registerPush<SBChannelsViewModel>(
      [](const std::shared_ptr<SBChannelsViewModel>& channels) { return SBChannelsViewController::create(channels); });
  screens.registerPush<SBAppsViewModel>(
      [](const std::shared_ptr<SBAppsViewModel>& apps) { return SBAppsViewController::create(apps); });
}

std::shared_ptr<platform::ui::ViewController> makeAppsScreen(const std::shared_ptr<SBSessionModel>& sessionModel,
                                                             const std::shared_ptr<SBViewManager>& viewManager) {
  auto apps = std::make_shared<SBAppsViewModel>(std::make_shared<SBAppsModel>(sessionModel), viewManager);
  // Set here because this screen is a tab's root and has no opener to name it.
  apps->setTrackingViewController(QStringLiteral("Apps"));
  return SBAppsViewController::create(std::move(apps));
}

std::shared_ptr<platform::ui::ViewController> makeDiscoverScreen(const std::shared_ptr<SBSessionModel>& sessionModel,
                                                                 const std::shared_ptr<SBViewManager>& viewManager) {
  // Comes with its search view models already set; the popular, banner and tag parts are added
  // below.
  auto discover = SBDiscoverViewModel::withSearches(sessionModel, viewManager);
  auto popular =
      SBFeedViewModel::create(std::make_shared<SBPopularFeedModel>(sessionModel, std::nullopt), viewManager,
                              QLocale().toUpper(SBCoreKitConstants::localizedString(QStringLiteral("Popular Posts"))));
  // Passed as a copy, since the tracking loop still uses the local pointer.
  discover->setPopularViewModel(popular);
  discover->setBannerViewModel(
      std::make_shared<SBDiscoverBannerViewModel>(std::make_shared<SBDiscoverBannerModel>(sessionModel), viewManager));
  discover->setPopularTagsViewModel(
      std::make_shared<SBTagsViewModel>(std::make_shared<SBTagsModel>(sessionModel), viewManager));
  // Gives these view models one name, so what they report counts as the Discover screen. The loop
  // borrows raw pointers and calls through them unchecked, so it must stay below the setters that
  // fill the parts and above the move that hands the view model to the controller.
  for (SBBaseViewModel* tracked : std::initializer_list<SBBaseViewModel*>{
           discover.get(), discover->peopleSearchViewModel().get(), discover->tagSearchViewModel().get(),
           discover->bannerViewModel().get(), popular.get(), discover->popularTagsViewModel().get()}) {
    tracked->setTrackingViewController(trackingName);
  }
  return SBFeaturedSearchViewController::create(std::move(discover));
}

}  // namespace SBDiscoverFeature
