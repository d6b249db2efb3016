/*
 * Builds the black pager surface and places its controls, leaving paging and state to whoever
 * drives it through the accessors. The constructor configures the list and stacks the controls,
 * and layoutSubviews derives the frames from the current bounds, so a change of size needs no
 * other call.
 */
#include "SonbrixKit/radio/SBUserPlaylistView.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ActivityIndicatorView.h"

using namespace platform::ui;

namespace {
// The arrow is a picture with no title, so the localized label is what assistive technology reads
// out. It starts at alpha 0 and takes no action until one is added.
std::shared_ptr<Button> playlistArrow(const char* image, const char* label) {
  auto button = std::make_shared<Button>();
  button->setImage(sb_ImageNamed(QString::fromUtf8(image)).uprightBitmap());
  button->setAccessibilityLabel(SBCoreKitConstants::localizedString(QString::fromUtf8(label)));
  button->setAlpha(0);
  return button;
}
}  // namespace

SBUserPlaylistView::SBUserPlaylistView()
    : topPlaylistCollectionView_(std::make_shared<CollectionView>()),
      leftButton_(playlistArrow("CollabPagerPrevious.png", "Previous")),
      rightButton_(playlistArrow("CollabPagerNext.png", "Next")),
      pageControl_(std::make_shared<PageControl>()),
      activityIndicatorView_(std::make_shared<ActivityIndicatorView>()) {
  setBackgroundColor(Qt::black);
  CollectionViewFlowLayout layout;
  layout.scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
  // Paging moves by the list's width, so gaps would push pages off the stops: at width 400, page 2
  // starts at 800, but with gaps of 10 it would start at 820.
  layout.minimumLineSpacing = 0;
  layout.minimumInteritemSpacing = 0;
  topPlaylistCollectionView_->setLayout(layout);
  topPlaylistCollectionView_->setPagingEnabled(true);
  topPlaylistCollectionView_->setBackgroundColor(Qt::black);
  pageControl_->setCurrentPageIndicatorTintColor(sbFeedRedColor());
  // The list goes in first so that the controls added after it lie on top of the pages.
  for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
           topPlaylistCollectionView_, leftButton_, rightButton_, pageControl_, activityIndicatorView_}) {
    addSubview(view);
  }
}

void SBUserPlaylistView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF bounds = this->bounds();
  topPlaylistCollectionView_->setFrame(bounds);
  // The pages follow the screen's size.
  topPlaylistCollectionView_->setNeedsLayout();
  // At a height of 800 the arrows start at 378 and the dots at 770.
  const double arrowTop = (bounds.height() - arrowSide) / 2;
  leftButton_->setFrame({0, arrowTop, arrowSide, arrowSide});
  rightButton_->setFrame({bounds.width() - arrowSide, arrowTop, arrowSide, arrowSide});
  pageControl_->setFrame({0, bounds.height() - pageControlHeight, bounds.width(), pageControlHeight});
  activityIndicatorView_->setCenter(bounds.center());
}
