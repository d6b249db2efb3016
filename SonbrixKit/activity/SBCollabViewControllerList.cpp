#include "SonbrixKit/activity/SBCollabExploreCell.h"
#include "SonbrixKit/activity/SBCollabItemsHeader.h"
#include "SonbrixKit/activity/SBCollabViewController.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/social/lists/SBListEnd.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "platform/ui/views/DeviceScreen.h"

#include <cmath>

// The two sections of the collaboration screen's list: the pager of open
// collaborations as the first section's header, and the grid of the owner's posts.

using namespace platform::ui;

namespace {
constexpr double pagerShare = 0.8;
constexpr double gridSpacing = 4;
const QMarginsF gridInset(2, 4, 2, 4);
}  // namespace

int SBCollabViewController::columns() const {
  if (!DeviceScreen::main().padIdiom) return phoneColumns;
  const QRectF bounds = collabView_->collabCollectionView().bounds();
  return bounds.width() > bounds.height() ? 6 : 4;
}

int SBCollabViewController::numberOfItems(CollectionView&, int section) {
  return section == PostsSection && collabDataSource_ ? int(collabDataSource_->numberOfItemsInSection(0)) : 0;
}

std::shared_ptr<CollectionViewCell> SBCollabViewController::cellForItem(CollectionView& collectionView,
                                                                        const IndexPath& indexPath) {
  auto cell = collectionView.dequeueReusableCell(SBCollabExploreCell::reuseIdentifier());
  static_cast<SBCollabExploreCell&>(*cell).setViewModel(collabDataSource_->itemAtIndexPath({0, indexPath.row}));
  return cell;
}

QSizeF SBCollabViewController::sizeForItem(CollectionView& collectionView, const IndexPath& indexPath) {
  if (indexPath.section != PostsSection) return {0, 0};
  const int n = columns();
  const double side =
      (collectionView.bounds().width() - gridInset.left() - gridInset.right() - gridSpacing * (n - 1)) / n;
  return {side, side};
}

std::optional<QMarginsF> SBCollabViewController::insetForSection(CollectionView&, int section) {
  return section == PostsSection ? gridInset : QMarginsF();
}

double SBCollabViewController::heightForHeader(CollectionView& collectionView, int section) {
  return section == OptionsSection ? std::ceil(collectionView.bounds().height() * pagerShare)
                                   : SBCollabItemsHeader::height;
}

std::shared_ptr<View> SBCollabViewController::viewForHeader(CollectionView&, int section) {
  if (section == PostsSection) return postsHeader_;
  if (optionsHeaderView_->collabOptionsViewModel() != collabViewModel_) {
    optionsHeaderView_->setCollabOptionsViewModel(collabViewModel_);
  }
  return optionsHeaderView_;
}

void SBCollabViewController::didSelectItem(CollectionView&, const IndexPath& indexPath) {
  if (indexPath.section != PostsSection || !collabDataSource_) return;
  const auto post = collabDataSource_->itemAtIndexPath({0, indexPath.row}).value<std::shared_ptr<SBBaseViewModel>>();
  if (const auto shown = std::dynamic_pointer_cast<SBFeedPostViewModel>(post)) {
    shown->setTitle(SBCoreKitConstants::localizedString(QStringLiteral("Collaboration")));
  }
  collabViewModel_->selectDetail(collabDataSource_, post);
}

void SBCollabViewController::scrollViewDidScroll(ScrollView& scrollView) {
  if (collabDataSource_ && collabDataSource_->hasMore() && sbListShowsItsEnd(scrollView))
    collabDataSource_->nextCommand().execute();
}
