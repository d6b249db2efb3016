/*
 * Supplies the builders through which the rest of the program gets its users. install() hands
 * functions to the feed's registries and to the shared screen table, and they run later, when a
 * row, header, card or screen is wanted. They capture nothing, so session and view manager come
 * from the arguments or the model at hand. A record becomes an SBUserModel, which is wrapped in an
 * SBUserViewModel for a row or, through profileOf, in an SBProfileViewModel for a page.
 */
#include "SonbrixKit/people/SBPeopleFeature.h"

#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBCollaborator.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedCellClasses.h"
#include "SonbrixKit/feed/SBFeedUsersViewModel.h"
#include "SonbrixKit/feed/SBMediaPostCollaboratorsController.h"
#include "SonbrixKit/feed/SBPostNeighbourViewModels.h"
#include "SonbrixKit/feed/SBSuggestedUsersHeader.h"
#include "SonbrixKit/people/SBProfileEditingFeature.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/people/SBSuggestedUserTabCell.h"
#include "SonbrixKit/people/SBSuggestedUsersFollowHeaderView.h"
#include "SonbrixKit/people/SBSuggestedUsersToFollowModel.h"
#include "SonbrixKit/people/SBSuggestedUsersToFollowViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserProfileViewController.h"
#include "SonbrixKit/people/SBUserTableViewCell.h"
#include "SonbrixKit/people/SBUserViewController.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/models/SBFeatureModels.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"

using Kind = SBFeatureModels::Kind;

namespace {
// Each maker reads the subject out of a QVariant as one exact type, so the caller must store the
// type that belongs to the kind. With another type inside, the two shared pointer kinds read as
// null and yield a null model. A collaborator is held by value and has no null to test, so that
// maker hands on whatever record value() returns.
void installUserModels() {
  SBFeatureModels::install(
      Kind::UserFromUser,
      [](std::shared_ptr<SBSessionModel> sessionModel, const QVariant& subject) -> std::shared_ptr<SBBaseModel> {
        const auto user = subject.value<std::shared_ptr<QXKUser>>();
        return user ? SBUserModel::fromUser(*user, std::move(sessionModel)) : nullptr;
      });
  SBFeatureModels::install(
      Kind::UserFromMediaPost,
      [](std::shared_ptr<SBSessionModel> sessionModel, const QVariant& subject) -> std::shared_ptr<SBBaseModel> {
        const auto post = subject.value<std::shared_ptr<SBMediaPost>>();
        return post ? SBUserModel::fromMediaPost(*post, std::move(sessionModel)) : nullptr;
      });
  SBFeatureModels::install(
      Kind::UserFromCollaborator, [](std::shared_ptr<SBSessionModel> sessionModel, const QVariant& subject) {
        return SBUserModel::fromCollaborator(subject.value<SBCollaborator>(), std::move(sessionModel));
      });
}
// The page of the user who promoted a post, from the short record the post carries.
std::shared_ptr<SBProfileViewModel> promotingUserProfile(const SBFeedPostModel& post,
                                                         const std::shared_ptr<SBViewManager>& viewManager) {
  // Most posts need no page here: without a promoter the result is null, and callers must expect
  // that. The post's media record itself is dereferenced unchecked, so it must be there.
  const auto& promoter = post.mediaPost()->promotingUser;
  if (!promoter) return nullptr;
  // Only the id, name and picture are known, so the other fields of this temporary user keep their
  // defaults.
  QXKUser user;
  user.userId = promoter->userID();
  user.username = promoter->username();
  user.profileImageUrl = promoter->thumbnailUrl();
  const auto model = SBUserModel::fromUser(user, post.sessionModel());
  return SBProfileViewModel::create(SBProfileModel::forUser(model, post.sessionModel()), viewManager);
}

// The page of the user a row, owner, collaborator, mention or author stands for.
std::shared_ptr<SBProfileViewModel> profileOf(const std::shared_ptr<SBUserViewModel>& user) {
  // The profile takes the session from the user's own model and the view manager from the row, so
  // it acts for the same account and screen as the row it came from. Neither the user nor its
  // model may be null.
  const auto& model = user->userModel();
  return SBProfileViewModel::create(SBProfileModel::forUser(model, model->sessionModel()), user->viewManager());
}

// A collaborator's card is the collaborator's profile page, as a suggested artist's is.
SBMediaPostCollaboratorsController::Page collaboratorPage(const std::shared_ptr<SBBaseViewModel>& row) {
  // A row of another type gives an empty Page instead of reaching profileOf, which needs a user.
  const auto user = std::dynamic_pointer_cast<SBUserViewModel>(row);
  if (!user) return {};
  auto page = std::make_shared<SBSuggestedUserTabCell>();
  page->setViewModelDataSource(std::make_shared<SBAsyncDatasource>(profileOf(user)));
  // The cell travels with the pointer to its collection view, so the holder of the Page keeps
  // alive the object the view was taken from.
  return {page, &page->collectionView()};
}

// Pushing a user or a profile ends in the same full controller; a user is first turned into a
// profile. A preview builds the SBUserViewController card instead. The table is keyed by view
// model type, so a new way to open a profile has to be registered for each type that may be handed
// in.
void installProfilePage() {
  auto& screens = SBScreenTable::shared();
  screens.registerPush<SBUserViewModel>([](const std::shared_ptr<SBUserViewModel>& user) {
    return SBUserProfileViewController::create(profileOf(user));
  });
  screens.registerPush<SBProfileViewModel>(
      [](const std::shared_ptr<SBProfileViewModel>& profile) { return SBUserProfileViewController::create(profile); });
  screens.registerPreview<SBProfileViewModel>(
      [](const std::shared_ptr<SBProfileViewModel>& profile) { return SBUserViewController::create(profile); });
  screens.registerPresentation<SBProfileViewModel>({}, [](const std::shared_ptr<SBProfileViewModel>& profile) {
    return SBUserProfileViewController::create(profile);
  });
}
}  // namespace

namespace SBPeopleFeature {

void install() {
  installUserModels();
  // The cell class and the row maker below belong together: the maker produces the SBUserViewModel
  // rows that this cell is registered to show.
  SBFeedCellClasses::installUserRow(SBAdapterCellClass::of<SBUserTableViewCell>());
  SBFeedUsersViewModel::installRowMaker(
      [](const std::shared_ptr<SBBaseModel>& user,
         const std::shared_ptr<SBViewManager>& viewManager) -> std::shared_ptr<SBBaseViewModel> {
        // The list passes its models as base pointers; one that is no SBUserModel gives a null
        // row.
        auto model = std::dynamic_pointer_cast<SBUserModel>(user);
        return model ? std::make_shared<SBUserViewModel>(std::move(model), viewManager) : nullptr;
      });
  SBPostNeighbourViewModels::install(
      SBPostNeighbourViewModels::Kind::Owner,
      [](const std::shared_ptr<SBFeedPostModel>& post, const std::shared_ptr<SBViewManager>& viewManager) {
        // The owner is a plain user view model, so opening it goes through the SBUserViewModel
        // entries of the screen table, while the promoting user below is already a profile and
        // uses the SBProfileViewModel ones.
        return std::make_shared<SBUserViewModel>(SBUserModel::fromMediaPost(*post->mediaPost(), post->sessionModel()),
                                                 viewManager);
      });
  SBPostNeighbourViewModels::install(
      SBPostNeighbourViewModels::Kind::PromotingUser,
      [](const std::shared_ptr<SBFeedPostModel>& post, const std::shared_ptr<SBViewManager>& viewManager) {
        return promotingUserProfile(*post, viewManager);
      });
  SBSuggestedUsersHeader::install(
      [](const std::shared_ptr<SBSessionModel>& sessionModel, const std::shared_ptr<SBViewManager>& viewManager) {
        // Every header gets a fresh model and view model for the session it is asked for, so two
        // headers share no suggestions state made here.
        return SBSuggestedUsersFollowHeaderView::create(std::make_shared<SBSuggestedUsersToFollowViewModel>(
            std::make_shared<SBSuggestedUsersToFollowModel>(sessionModel), viewManager));
      });
  // The push for this type is registered in installProfilePage; here only its preview is set, as
  // the same card a profile gets.
  SBScreenTable::shared().registerPreview<SBUserViewModel>(
      [](const std::shared_ptr<SBUserViewModel>& user) { return SBUserViewController::create(profileOf(user)); });
  SBProfileEditingFeature::install();
  installProfilePage();
  SBMediaPostCollaboratorsController::installProfilePage(collaboratorPage);
}

}  // namespace SBPeopleFeature
