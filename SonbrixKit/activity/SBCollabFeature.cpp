/*
 * Registers factories that let other modules create collaboration screens without depending on
 * their classes. The registered functions capture nothing: the session, view manager and post
 * arrive with each call, so install needs none of them. Nothing is built until a factory runs.
 */
#include "SonbrixKit/activity/SBCollabFeature.h"

#include "SonbrixKit/account/SBUserSettingsViewModel.h"
#include "SonbrixKit/activity/SBCollaborationsRequestedFeedModel.h"
#include "SonbrixKit/activity/SBCollaborativeFeedModel.h"
#include "SonbrixKit/activity/SBPostCollabActionViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/feed/SBPostNeighbourViewModels.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "SonbrixKit/social/models/SBLikedPostsFeedModel.h"

namespace {
using PostList = SBUserSettingsViewModel::PostList;

// Maps the kind of list chosen in the settings to the feed model that loads it.
std::shared_ptr<SBFeedModel> postListModel(PostList list, std::shared_ptr<SBSessionModel> sessionModel) {
  switch (list) {
    case PostList::Liked:
      return std::make_shared<SBLikedPostsFeedModel>(std::move(sessionModel));
    case PostList::StartedCollaborations:
      return SBCollaborativeFeedModel::startedCollaborationsForCurrentUser(std::move(sessionModel));
    case PostList::RequestedCollaborations:
      return std::make_shared<SBCollaborationsRequestedFeedModel>(std::move(sessionModel));
  }
  // Reached just for a value outside the three enumerators. Leaving out a default case lets a
  // compiler warn when a new kind is added and not handled.
  return nullptr;
}
}  // namespace

namespace SBCollabFeature {

void install() {
  SBFeatureModels::install(SBFeatureModels::Kind::CollaborativeFeed,
                           [](std::shared_ptr<SBSessionModel> sessionModel, const QVariant&) {
                             // The second argument is ignored, as this feed needs the session
                             // alone.
                             return std::make_shared<SBCollaborativeFeedModel>(std::move(sessionModel));
                           });
  SBUserSettingsViewModel::installPostGrid(
      [](PostList list, const QString& title, std::shared_ptr<SBSessionModel> sessionModel,
         std::shared_ptr<SBViewManager> viewManager) -> std::shared_ptr<SBBaseViewModel> {
        auto grid =
            SBFeedViewModel::create(postListModel(list, std::move(sessionModel)), std::move(viewManager), title);
        // Set before the grid is returned, so the caller receives it already in collection form.
        grid->setPresentAsCollectionView(true);
        return grid;
      });
  // Ties a post's collaboration offer to its sheet, built anew for each request from the post and
  // the view manager passed in.
  SBPostNeighbourViewModels::install(
      SBPostNeighbourViewModels::Kind::CollaborationOffer,
      [](const std::shared_ptr<SBFeedPostModel>& post, const std::shared_ptr<SBViewManager>& viewManager) {
        return std::make_shared<SBPostCollabActionViewModel>(post, viewManager);
      });
}

}  // namespace SBCollabFeature
