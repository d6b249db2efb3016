/*
 * Connects the feed's classes to shared registries, so other code can reach them by kind or by
 * view model type. install adds the links made from a media post, the factories for cards, pushed
 * screens and previews, the grid's cell class, and the makers of a post's share and store view
 * models. The factories run later, with the model they need as an argument. The link, share and
 * store makers give null when the model they look for is not there.
 */
#include "SonbrixKit/feed/SBFeedFeature.h"

#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBDetailFeedViewModel.h"
#include "SonbrixKit/feed/SBFeedCellClasses.h"
#include "SonbrixKit/feed/SBFeedCollectionViewCell.h"
#include "SonbrixKit/feed/SBFeedCollectionViewController.h"
#include "SonbrixKit/feed/SBFeedPostViewController.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedUsersViewController.h"
#include "SonbrixKit/feed/SBFeedUsersViewModel.h"
#include "SonbrixKit/feed/SBFeedViewController.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBHashtagFeedViewModel.h"
#include "SonbrixKit/feed/SBHashtagsFeedPostViewController.h"
#include "SonbrixKit/feed/SBMediaPostPrivacyController.h"
#include "SonbrixKit/feed/SBOpenModel.h"
#include "SonbrixKit/feed/SBPostActionViewController.h"
#include "SonbrixKit/feed/SBPostActionViewModel.h"
#include "SonbrixKit/feed/SBPostNeighbourViewModels.h"
#include "SonbrixKit/feed/SBPostPrivacyViewModel.h"
#include "SonbrixKit/share/SBShareModel.h"
#include "SonbrixKit/share/SBShareViewModel.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/screens/SBStoreKitModel.h"
#include "SonbrixKit/social/screens/SBStoreKitViewModel.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"

namespace {
using FeatureKind = SBFeatureModels::Kind;
using PostLink = std::shared_ptr<SBOpenModel> (*)(const SBMediaPost&, std::shared_ptr<SBSessionModel>);

// Adapts a plain function that takes a post to the maker form the registry holds. The function
// pointer is captured by value, so the closure does not depend on this call's arguments.
void installLink(FeatureKind kind, PostLink make) {
  SBFeatureModels::install(
      kind,
      [make](std::shared_ptr<SBSessionModel> sessionModel, const QVariant& subject) -> std::shared_ptr<SBBaseModel> {
        // value gives a null pointer when the variant is empty or holds an unrelated type. The
        // subject must therefore carry a shared pointer to SBMediaPost; otherwise the link is null
        // and make is not called.
        const auto post = subject.value<std::shared_ptr<SBMediaPost>>();
        return post ? make(*post, std::move(sessionModel)) : nullptr;
      });
}
// A detail feed opens over the list it came from. Hashtag feeds and feeds asked to
// show as a grid get the grid of thumbnails; every other feed the list of post rows.
void installFeedScreens(SBScreenTable& screens) {
  screens.registerPush<SBDetailFeedViewModel>([](const std::shared_ptr<SBDetailFeedViewModel>& detail) {
    return SBFeedViewController::createWithDetail(detail);
  });
  screens.registerPush<SBFeedViewModel>([](const std::shared_ptr<SBFeedViewModel>& feed) -> SBScreenTable::Screen {
    // The flag is read first, and the cast is tried only when it is false. A hashtag feed whose
    // flag is false still opens as a grid, because the cast succeeds.
    const bool grid =
        feed->presentAsCollectionView() || std::dynamic_pointer_cast<SBHashtagFeedViewModel>(feed) != nullptr;
    if (grid) return SBFeedCollectionViewController::create(feed);
    return SBFeedViewController::create(feed);
  });
}
}  // namespace

namespace SBFeedFeature {

void install() {
  installLink(FeatureKind::OpenMake, &SBOpenModel::makeWithMediaPost);
  installLink(FeatureKind::OpenImport, &SBOpenModel::importWithMediaPost);
  installLink(FeatureKind::OpenCollaborate, &SBOpenModel::collaborateWithMediaPost);
  installLink(FeatureKind::OpenFeatured, &SBOpenModel::featuredWithMediaPost);

  // The cards close themselves over the full screen, on tablets too.
  const SBScreenTable::Presentation card{platform::ui::ModalPresentationStyle::OverFullScreen,
                                         platform::ui::ModalTransitionStyle::CrossDissolve, false, false};
  SBScreenTable& screens = SBScreenTable::shared();
  // Both cards take the same presentation value, so a change to its style or transition affects
  // the two together.
  screens.registerPresentation<SBPostPrivacyViewModel>(card,
                                                       [](const std::shared_ptr<SBPostPrivacyViewModel>& viewModel) {
                                                         return SBMediaPostPrivacyController::create(viewModel);
                                                       });
  screens.registerPresentation<SBPostActionViewModel>(card,
                                                      [](const std::shared_ptr<SBPostActionViewModel>& viewModel) {
                                                        return SBPostActionViewController::create(viewModel);
                                                      });
  screens.registerPush<SBFeedUsersViewModel>([](const std::shared_ptr<SBFeedUsersViewModel>& viewModel) {
    return SBFeedUsersViewController::create(viewModel);
  });
  // A peek at a hashtag uses its own controller; a hashtag feed that reaches the push factory in
  // installFeedScreens opens in the grid instead.
  screens.registerPreview<SBHashtagFeedViewModel>([](const std::shared_ptr<SBHashtagFeedViewModel>& viewModel) {
    return SBHashtagsFeedPostViewController::create(viewModel);
  });
  screens.registerPreview<SBFeedPostViewModel>([](const std::shared_ptr<SBFeedPostViewModel>& viewModel) {
    return SBFeedPostViewController::create(viewModel);
  });
  SBFeedCellClasses::installGridPost(SBAdapterCellClass::of<SBFeedCollectionViewCell>());
  installFeedScreens(screens);
  SBPostNeighbourViewModels::install(
      SBPostNeighbourViewModels::Kind::Share,
      [](const std::shared_ptr<SBFeedPostModel>& post,
         const std::shared_ptr<SBViewManager>& viewManager) -> std::shared_ptr<SBBaseViewModel> {
        // The cast gives null both for a post with no share model and for a model of another
        // class. In either case there is no share view model, and the caller has to handle null.
        const auto model = std::dynamic_pointer_cast<SBShareModel>(post->share());
        return model ? std::make_shared<SBShareViewModel>(model, viewManager) : nullptr;
      });
  SBPostNeighbourViewModels::install(
      SBPostNeighbourViewModels::Kind::Store,
      [](const std::shared_ptr<SBFeedPostModel>& post,
         const std::shared_ptr<SBViewManager>& viewManager) -> std::shared_ptr<SBBaseViewModel> {
        // The store follows the same rule: the result is null unless the post's store model is an
        // SBStoreKitModel.
        const auto model = std::dynamic_pointer_cast<SBStoreKitModel>(post->store());
        return model ? std::make_shared<SBStoreKitViewModel>(model, viewManager) : nullptr;
      });
}

}  // namespace SBFeedFeature
