/*
 * Builds the pager of suggested artists, with one card for each artist. setViewModel() makes a
 * data source over each artist's profile and reserves an empty page slot beside it; bindCard()
 * fills a slot the first time its card is bound. Both lists are indexed by page number, so they
 * must keep the same length and order.
 */
#include "SonbrixKit/people/SBSuggestedUserTabController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/people/SBSuggestedUserFollowModel.h"
#include "SonbrixKit/people/SBSuggestedUserTabCell.h"
#include "SonbrixKit/people/SBSuggestedUserToFollowViewModel.h"
#include "SonbrixKit/people/SBSuggestedUsersToFollowViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/screens/SBCardPagerCell.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"

namespace {
// Raises the first letter of each word and leaves the rest as it is: "suggested artists" becomes
// "Suggested Artists". Two spaces in a row give an empty word, which has no first letter to
// change; joining puts both spaces back.
QString capitalised(const QString& text) {
  QStringList words = text.split(QLatin1Char(' '));
  for (QString& word : words) {
    if (!word.isEmpty()) word[0] = word[0].toUpper();
  }
  return words.join(QLatin1Char(' '));
}
}  // namespace

std::shared_ptr<SBSuggestedUserTabController> SBSuggestedUserTabController::create(
    std::shared_ptr<SBSuggestedUsersToFollowViewModel> viewModel) {
  auto controller = std::shared_ptr<SBSuggestedUserTabController>(new SBSuggestedUserTabController());
  controller->setViewModel(std::move(viewModel));
  return controller;
}

SBSuggestedUserTabController::SBSuggestedUserTabController()
    : SBCardPagerController(capitalised(SBCoreKitConstants::localizedString(QStringLiteral("Suggested artists"))),
                            SBCoreKitConstants::localizedString(QStringLiteral("Profile"))) {}

SBSuggestedUserTabController::~SBSuggestedUserTabController() {
  pages_.clear();
  profileViewModelArray_.clear();
}

void SBSuggestedUserTabController::setViewModel(std::shared_ptr<SBSuggestedUsersToFollowViewModel> viewModel) {
  viewModel_ = std::move(viewModel);
  profileViewModelArray_.clear();
  pages_.clear();
  if (!viewModel_) return;
  for (const auto& artist : viewModel_->suggestedUsers()) {
    auto profile = SBProfileModel::forUser(artist->followModel()->userModel(), artist->followModel()->sessionModel());
    profileViewModelArray_.push_back(
        std::make_shared<SBAsyncDatasource>(SBProfileViewModel::create(std::move(profile), artist->viewManager())));
  }
  // Four artists give four null slots, which lets bindCard() index the list before a page exists.
  pages_.resize(profileViewModelArray_.size());
}

void SBSuggestedUserTabController::bindCard(SBCardPagerCell& cell, int page) {
  auto& content = pages_.at(size_t(page));
  // The page is kept after its first use, so binding the card again shows the same grid with its
  // data source and does not build a new one. A page number outside the list makes at() throw.
  if (!content) {
    content = std::make_shared<SBSuggestedUserTabCell>();
    content->setViewModelDataSource(profileViewModelArray_.at(size_t(page)));
  }
  // A tap on a card's post opens the post; anywhere else on the card it picks the card.
  cell.setContent(content, &content->collectionView());
  cell.setItemsTakeTouchesOnCard(true);
}
