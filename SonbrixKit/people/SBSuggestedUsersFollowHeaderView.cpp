/*
 * Shows the view model's suggested users as a sideways list under a title, acting as both data
 * source and delegate of that list. The list reads its count and its cells straight from the view
 * model, so new users appear once reloadData is called after a load made through next. Selecting a
 * user opens a pager over the same view model and then records an analytics event. The header
 * keeps no copy of the users, and a row is an index into the view model's current list.
 */
#include "SonbrixKit/people/SBSuggestedUsersFollowHeaderView.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/people/SBSuggestedUserFollowCell.h"
#include "SonbrixKit/people/SBSuggestedUserFollowModel.h"
#include "SonbrixKit/people/SBSuggestedUserTabController.h"
#include "SonbrixKit/people/SBSuggestedUserToFollowViewModel.h"
#include "SonbrixKit/people/SBSuggestedUsersFollowAccessibilityElement.h"
#include "SonbrixKit/people/SBSuggestedUsersToFollowViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/people/SBUserViewModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/Label.h"

namespace ui = platform::ui;

namespace {
constexpr double titleHeight = 20;
constexpr double sideInset = 8;
}  // namespace

std::shared_ptr<SBSuggestedUsersFollowHeaderView> SBSuggestedUsersFollowHeaderView::create(
    std::shared_ptr<SBSuggestedUsersToFollowViewModel> viewModel) {
  // The constructor is private, which std::make_shared cannot reach, hence the plain new.
  auto header =
      std::shared_ptr<SBSuggestedUsersFollowHeaderView>(new SBSuggestedUsersFollowHeaderView(std::move(viewModel)));
  // The element takes the finished header as its container and looks up the list through it, so it
  // is made after the constructor has run.
  header->followerAccessibility_ = std::make_shared<SBSuggestedUsersFollowAccessibilityElement>(*header);
  header->setAccessibilityElements({header->followerAccessibility_});
  return header;
}

SBSuggestedUsersFollowHeaderView::SBSuggestedUsersFollowHeaderView(
    std::shared_ptr<SBSuggestedUsersToFollowViewModel> viewModel)
    : viewModel_(std::move(viewModel)),
      titleLabel_(std::make_shared<ui::Label>()),
      suggestedUsersCollectionView_(std::make_shared<ui::CollectionView>()) {
  setBackgroundColor(Qt::white);
  titleLabel_->setFont(boldSBFeedFontWithSize(12));
  titleLabel_->setTextColor(sbFeedVeryDarkTextColor());
  titleLabel_->setText(SBCoreKitConstants::localizedString(QStringLiteral("Suggested artists")));
  // The title is no element of its own, because the strip is read as the single element set in
  // create.
  titleLabel_->setIsAccessibilityElement(false);
  ui::CollectionViewFlowLayout layout;
  layout.scrollDirection = ui::CollectionViewFlowLayout::Direction::Horizontal;
  layout.itemSize = itemSize;
  layout.minimumLineSpacing = 0;
  layout.sectionInset = QMarginsF(sideInset, 0, sideInset, 0);
  suggestedUsersCollectionView_->setLayout(layout);
  suggestedUsersCollectionView_->setBackgroundColor(Qt::white);
  suggestedUsersCollectionView_->setShowsVerticalScrollIndicator(false);
  // The cell class must be registered before the first dequeue in cellForItem, under the same
  // identifier.
  suggestedUsersCollectionView_->registerCellClass(SBSuggestedUserFollowCell::reuseIdentifier, [](const QString&) {
    return std::make_shared<SBSuggestedUserFollowCell>();
  });
  suggestedUsersCollectionView_->setDataSource(this);
  suggestedUsersCollectionView_->setDelegate(this);
  addSubview(titleLabel_);
  addSubview(suggestedUsersCollectionView_);
}

// The list is shared and may outlive the header, while it was handed a plain this in both roles.
// Clearing them keeps it from calling a destroyed header.
SBSuggestedUsersFollowHeaderView::~SBSuggestedUsersFollowHeaderView() {
  suggestedUsersCollectionView_->setDelegate(nullptr);
  suggestedUsersCollectionView_->setDataSource(nullptr);
}

std::shared_ptr<ui::View> SBSuggestedUsersFollowHeaderView::view() { return shared_from_this(); }

void SBSuggestedUsersFollowHeaderView::setTitleHidden(bool hidden) { titleLabel_->setHidden(hidden); }

platform::reactive::Signal SBSuggestedUsersFollowHeaderView::next() { return viewModel_->next(); }

void SBSuggestedUsersFollowHeaderView::reloadData() { suggestedUsersCollectionView_->reloadData(); }

int SBSuggestedUsersFollowHeaderView::numberOfItems(ui::CollectionView&, int) {
  return int(viewModel_->suggestedUsers().size());
}

// The cast is unchecked and relies on the constructor registering this cell class under the
// identifier. A reused cell still shows its former user until setViewModel replaces it.
std::shared_ptr<ui::CollectionViewCell> SBSuggestedUsersFollowHeaderView::cellForItem(
    ui::CollectionView& collectionView, const ui::IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBSuggestedUserFollowCell>(
      collectionView.dequeueReusableCell(SBSuggestedUserFollowCell::reuseIdentifier));
  cell->setViewModel(viewModel_->suggestedUsers().at(indexPath.row));
  return cell;
}

// The pager shares this header's view model, so the row chosen here is the same index there. The
// index is set before the push, so that the pager opens on the chosen user. The event can read
// userModel without a check because the view model leaves out users that have none.
void SBSuggestedUsersFollowHeaderView::didSelectItem(ui::CollectionView&, const ui::IndexPath& indexPath) {
  const auto& artist = viewModel_->suggestedUsers().at(indexPath.row);
  const auto pager = SBSuggestedUserTabController::create(viewModel_);
  pager->setSelectedProfileIndex(indexPath.row);
  viewModel_->viewManager()->pushViewController(pager);
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Viewed Suggested Feed User"),
                           QVariantMap{{QStringLiteral("ownerId"), artist->followModel()->userModel()->profileId()}});
}

// With 320 points of width the title starts at x 12 and is 304 wide and 16 high. The list starts
// at y 20 and takes the full width, as its side insets belong to its layout. Its height stops at
// one item: a header 120 high gives it 100, one 90 high gives it 70.
void SBSuggestedUsersFollowHeaderView::layoutSubviews() {
  const QRectF area = bounds();
  titleLabel_->setFrame(QRectF(sideInset + 4, 2, area.width() - 2 * sideInset, titleHeight - 4));
  suggestedUsersCollectionView_->setFrame(
      QRectF(0, titleHeight, area.width(), std::min(itemSize.height(), area.height() - titleHeight)));
}
