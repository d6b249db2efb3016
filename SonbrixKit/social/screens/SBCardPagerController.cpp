/*
 * Runs a horizontal paging list whose centred cell grows from card to full page and back. The list
 * stays empty until the first `viewDidAppear`, which loads it, jumps to the selected index and
 * fades the controls in. Swipes and arrow marks both end in `checkCurrentPage`, which keeps the
 * page number, dots and arrows in step. A drag on a card goes through began, changed and ended or
 * cancelled, then settles through `selectItemToDisplay` or `showCards`. These two also switch the
 * title, the bar buttons and whether the pager scrolls.
 */
#include "SonbrixKit/social/screens/SBCardPagerController.h"

#include "SonbrixKit/social/screens/SBCardPagerCell.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"

#include <algorithm>
#include <cmath>

namespace ui = platform::ui;

namespace {
constexpr double pageControlHeight = 20;

// A mark that pages when clicked; while invisible it lets clicks through to the card.
std::shared_ptr<ui::ImageView> arrowMark(const QString& name, std::function<void()> page) {
  auto mark = std::make_shared<ui::ImageView>(sbImageNamed(name, QStringLiteral("png")).uprightBitmap());
  mark->setContentMode(ui::ContentMode::Center);
  mark->setAlpha(0);
  mark->setUserInteractionEnabled(true);
  mark->addGestureRecognizer(
      std::make_shared<ui::TapGestureRecognizer>([page = std::move(page)](ui::GestureRecognizer&) { page(); }));
  return mark;
}
}  // namespace

SBCardPagerController::SBCardPagerController(QString cardsTitle, QString fullPageTitle)
    : cardsTitle_(std::move(cardsTitle)), fullPageTitle_(std::move(fullPageTitle)) {
  setTitle(cardsTitle_);
}

SBCardPagerController::~SBCardPagerController() {
  // The pager is made in `viewDidLoad`, so it is null when the view was never loaded. Otherwise
  // its links to this object are cut, as a shared pager can outlive the controller.
  if (!pager_) return;
  pager_->setDelegate(nullptr);
  pager_->setDataSource(nullptr);
}

ui::View& SBCardPagerController::leftArrow() const { return *leftArrow_; }
ui::View& SBCardPagerController::rightArrow() const { return *rightArrow_; }

void SBCardPagerController::viewDidLoad() {
  view().setBackgroundColor(QColor(232, 232, 232));
  view().setClipsToBounds(true);
  ui::CollectionViewFlowLayout layout;
  layout.scrollDirection = ui::CollectionViewFlowLayout::Direction::Horizontal;
  // Items are as wide as the pager, so with no spacing each paging stop lands on exactly one item.
  layout.minimumLineSpacing = 0;
  layout.minimumInteritemSpacing = 0;
  pager_ = std::make_shared<ui::CollectionView>(view().bounds(), layout);
  pager_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
  pager_->setBackgroundColor(Qt::transparent);
  pager_->setPagingEnabled(true);
  pager_->setAlpha(0);
  pager_->registerCellClass(cellIdentifier, [](const QString& id) { return std::make_shared<SBCardPagerCell>(id); });
  pager_->setDataSource(this);
  pager_->setDelegate(this);
  pageControl_ = std::make_shared<ui::PageControl>();
  pageControl_->setCurrentPageIndicatorTintColor(sbFeedBlueColor());
  pageControl_->setAlpha(0);
  leftArrow_ = arrowMark(QStringLiteral("JoinCollabLeft"), [this] { pageBy(-1); });
  rightArrow_ = arrowMark(QStringLiteral("JoinCollabRight"), [this] { pageBy(1); });
  initialActivityIndicator_ = std::make_shared<ui::ActivityIndicatorView>();
  for (const auto& control : std::initializer_list<std::shared_ptr<ui::View>>{pager_, pageControl_, leftArrow_,
                                                                              rightArrow_, initialActivityIndicator_}) {
    view().addSubview(control);
  }
}

void SBCardPagerController::viewWillAppear(bool animated) {
  SBBaseViewController::viewWillAppear(animated);
  if (firstLoad_) initialActivityIndicator_->startAnimating();
}

void SBCardPagerController::viewDidAppear(bool animated) {
  SBBaseViewController::viewDidAppear(animated);
  if (!firstLoad_) return;
  // Must come before `reloadData`: while the flag is set, `numberOfItems` answers 0.
  firstLoad_ = false;
  pager_->setFrame(view().bounds());
  pager_->reloadData();
  const int cards = numberOfCards();
  pageControl_->setNumberOfPages(cards);
  if (cards > 0) {
    // With 3 cards, a selected index of 7 opens page 2 and -1 opens page 0. The check for `cards >
    // 0` also keeps the clamp's upper bound from falling below its lower one.
    currentPage_ = std::clamp(selectedProfileIndex_, 0, cards - 1);
    pager_->scrollToItem({0, currentPage_}, ui::CollectionView::ScrollPosition::Centre, false);
    pageControl_->setCurrentPage(currentPage_);
  }
  layoutSideControls();
  ui::View::animate(fadeSeconds, [this, cards] {
    initialActivityIndicator_->stopAnimating();
    pager_->setAlpha(1);
    pageControl_->setAlpha(1);
    // The page is already current here, so this call just brings up the arrows.
    if (cards > 0) checkCurrentPage(ui::IndexPath{0, currentPage_});
  });
}

void SBCardPagerController::layoutSideControls() {
  const QSizeF size = view().bounds().size();
  // The strip left free beside a card. At a width of 400 the card takes 360 and the margin is 20;
  // an arrow 10 wide gets an inset of 5, so the left one starts at 5 and the right one at 385.
  const double margin = (size.width() - SBCardPagerCell::cardScale * size.width()) / 2;
  // At least one point, so an image without a size still gives a usable frame.
  const double arrowWidth = std::max(leftArrow_->intrinsicContentSize().width(), 1.0);
  const double arrowHeight = std::max(leftArrow_->intrinsicContentSize().height(), 1.0);
  const double inset = (margin - arrowWidth) / 2;
  const double middle = (size.height() - arrowHeight) / 2;
  leftArrow_->setFrame(QRectF(inset, middle, arrowWidth, arrowHeight));
  rightArrow_->setFrame(QRectF(size.width() - inset - arrowWidth, middle, arrowWidth, arrowHeight));
  const double verticalMargin = (size.height() - SBCardPagerCell::cardScale * size.height()) / 2;
  // Puts the dots in the strip above the card. At a height of 800 the strip is 40 high, so they
  // start at 10 + 1 = 11 and end at 31.
  const double top = std::ceil((verticalMargin - pageControlHeight) / 2) + 1;
  pageControl_->setFrame(QRectF(0, top, size.width(), pageControlHeight));
  initialActivityIndicator_->setCenter(QPointF(size.width() / 2, size.height() / 2));
}

int SBCardPagerController::numberOfItems(ui::CollectionView&, int) { return firstLoad_ ? 0 : numberOfCards(); }

std::shared_ptr<ui::CollectionViewCell> SBCardPagerController::cellForItem(ui::CollectionView& collectionView,
                                                                           const ui::IndexPath& indexPath) {
  // The cast holds because `cellIdentifier` is registered with this cell class alone.
  auto cell = std::static_pointer_cast<SBCardPagerCell>(collectionView.dequeueReusableCell(cellIdentifier));
  bindCard(*cell, indexPath.row);
  // A reused cell keeps its recognizer; adding one at every binding would handle the same drag
  // several times.
  if (!cell->panGesture()) {
    auto pan = std::make_shared<ui::PanGestureRecognizer>([this](ui::GestureRecognizer& recognizer) {
      auto& drag = static_cast<ui::PanGestureRecognizer&>(recognizer);
      const QPointF translation = drag.translationInView(&view());
      switch (drag.state()) {
        case ui::GestureRecognizer::State::Began:
          cardDragBegan(translation);
          break;
        case ui::GestureRecognizer::State::Changed:
          cardDragChanged(translation);
          break;
        case ui::GestureRecognizer::State::Ended:
          cardDragEnded();
          break;
        default:
          // Every state other than these three ends the drag as cancelled.
          cardDragCancelled();
          break;
      }
    });
    // The pager sees the same touches: a sideways drag is its to page.
    pan->setCancelsTouchesInView(false);
    cell->setPanGesture(pan);
  }
  // Off until `willDisplayCell` makes the cell a card, which turns it on again.
  cell->panGesture()->setEnabled(false);
  return cell;
}

void SBCardPagerController::willDisplayCell(ui::CollectionView&, ui::CollectionViewCell& cell, const ui::IndexPath&) {
  static_cast<SBCardPagerCell&>(cell).becomeCard();
}

void SBCardPagerController::didEndDisplayingCell(ui::CollectionView&, ui::CollectionViewCell& cell,
                                                 const ui::IndexPath&) {
  auto& card = static_cast<SBCardPagerCell&>(cell);
  // The order matters: `becomeCard` stops the content's scrolling but also scales to 0.9, and
  // `setScale(1)` then takes just the scale back. The cell goes off screen unscaled, with its
  // content still.
  card.becomeCard();
  card.setScale(1);
}

std::optional<ui::IndexPath> SBCardPagerController::centreIndexPath() const {
  if (!pager_) return std::nullopt;
  // Brings the layout up to date first, so the lookup does not use old item positions.
  pager_->layoutIfNeeded();
  const QRectF shown = pager_->bounds();
  // The bounds' left edge is the scroll offset: on page 2 of a pager 400 wide it is 800, so the
  // point asked for is at x = 1000.
  return pager_->indexPathForItem(QPointF(shown.left() + shown.width() / 2, shown.height() / 2));
}

SBCardPagerCell* SBCardPagerController::centredCard() const {
  const auto indexPath = centreIndexPath();
  return indexPath ? static_cast<SBCardPagerCell*>(pager_->cellForItem(*indexPath)) : nullptr;
}

bool SBCardPagerController::isShowingProfile() const {
  const SBCardPagerCell* card = centredCard();
  return card && !card->isCard();
}

void SBCardPagerController::scrollViewWillBeginDragging(ui::ScrollView&) {
  ui::View::animate(fadeSeconds, [this] {
    leftArrow_->setAlpha(0);
    rightArrow_->setAlpha(0);
  });
}

void SBCardPagerController::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
  // A drag that still glides settles later, in `scrollViewDidEndDecelerating`.
  if (!willDecelerate) settleOnCentredPage();
}

void SBCardPagerController::settleOnCentredPage() { checkCurrentPage(centreIndexPath()); }

void SBCardPagerController::checkCurrentPage(const std::optional<ui::IndexPath>& indexPath) {
  const int cards = numberOfCards();
  // With nothing under the centre, the arrows are set as for page 0 while `currentPage_` stays as
  // it was.
  const int item = indexPath ? indexPath->row : 0;
  if (indexPath && item != currentPage_ && item < cards) {
    currentPage_ = item;
    pageControl_->setCurrentPage(item);
  }
  // Also covers an empty pager, where item 0 is already past the end.
  if (item >= cards) {
    leftArrow_->setAlpha(0);
    rightArrow_->setAlpha(0);
    return;
  }
  if (cards < 2) return;
  ui::View::animate(fadeSeconds, [this, item, cards] {
    // Of 3 cards, page 0 shows just the right arrow, page 1 both and page 2 just the left.
    leftArrow_->setAlpha(item > 0 ? 1 : 0);
    rightArrow_->setAlpha(item < cards - 1 ? 1 : 0);
  });
}

void SBCardPagerController::selectItemToDisplay() {
  SBCardPagerCell* card = centredCard();
  if (!card) return;
  // Stops the pager's scrolling before the card grows, so a full page cannot be swiped away.
  updateNavigationBarForSelection(true);
  ui::View::animate(resizeSeconds, [this, card] {
    card->becomeFullPage();
    leftArrow_->setAlpha(0);
    rightArrow_->setAlpha(0);
    pageControl_->setAlpha(0);
  });
}

void SBCardPagerController::showCards() { updateNavigationBarForSelection(false); }

void SBCardPagerController::pageBy(int step) {
  const int target = currentPage_ + step;
  if (firstLoad_ || isShowingProfile() || target < 0 || target >= numberOfCards()) return;
  pager_->scrollToItem({0, target}, ui::CollectionView::ScrollPosition::Centre, true);
  // Passes the target rather than asking for the centred page, which during the animated scroll
  // can still be the old one. A quick second click therefore steps on from the target.
  checkCurrentPage(ui::IndexPath{0, target});
}

void SBCardPagerController::updateNavigationBarForSelection(bool fullPage) {
  if (fullPage) {
    // The title doubles as the record of which mode the bar is in, so the two titles must differ
    // for the switch to work.
    if (title() == fullPageTitle_) return;
    pager_->setScrollEnabled(false);
    setTitle(fullPageTitle_);
    navigationItem().setLeftBarButtonItem(
        ui::BarButtonItem::withImage(sbImageNamed(QStringLiteral("MenuClose"), QStringLiteral("png")).uprightBitmap(),
                                     ui::BarButtonItem::Style::Plain, [this](auto&) { showCards(); }));
    navigationItem().setHidesBackButton(true);
    return;
  }
  SBCardPagerCell* card = centredCard();
  // Compares with the exact card scale instead of asking `isCard`, because a card released at 0.92
  // is still a card but has to shrink back to 0.9.
  if (card && card->transform() != QTransform::fromScale(SBCardPagerCell::cardScale, SBCardPagerCell::cardScale)) {
    // Returns to the top first, since a card's content no longer scrolls.
    if (ui::ScrollView* content = card->scrollingContent()) content->setContentOffset(QPointF(), true);
    const auto centre = centreIndexPath();
    ui::View::animate(resizeSeconds, [this, card, centre] {
      card->becomeCard();
      pageControl_->setAlpha(1);
      if (centre) checkCurrentPage(centre);
    });
  }
  // A drag that never opened the page leaves the cards title in place, so the bar needs no change.
  if (title() == cardsTitle_) return;
  pager_->setScrollEnabled(true);
  setTitle(cardsTitle_);
  navigationItem().setLeftBarButtonItem(nullptr);
  navigationItem().setHidesBackButton(false);
}

void SBCardPagerController::cardDragBegan(const QPointF& translation) {
  isChangingFrame_ = false;
  dragIsPagers_ = false;
  // Stays at the drag's start until the next drag, for measuring the total movement;
  // `newScrollTranslationPoint_` moves on with each change and gives the step since the last one.
  newTranslationPoint_ = translation;
  newScrollTranslationPoint_ = translation;
  // The pan is enabled on cards only, so a drag starts from the card's width.
  originalWidth_ = SBCardPagerCell::cardScale * view().frame().width();
}

void SBCardPagerController::cardDragChanged(const QPointF& translation) {
  if (dragIsPagers_) return;
  const double sideways = std::trunc(translation.x() - newTranslationPoint_.x());
  // Truncation lets a drift of 2.9 count as 2 and still resize, while 3 hands the drag to the
  // pager. Once resizing has begun, sideways movement no longer matters.
  if (std::abs(sideways) < sidewaysDrift || isChangingFrame_) {
    // Keeps the pager from paging under the same finger during the resize.
    pager_->setScrollEnabled(false);
    isChangingFrame_ = true;
    resizeCentredCard(translation);
  } else {
    // Sideways: the rest of this drag is the pager's.
    dragIsPagers_ = true;
  }
  newScrollTranslationPoint_ = translation;
}

void SBCardPagerController::resizeCentredCard(const QPointF& translation) {
  SBCardPagerCell* card = centredCard();
  if (!card) return;
  const double width = view().frame().width();
  // Positive when the finger moves up, because y grows downwards.
  const double upwards = std::trunc(newTranslationPoint_.y() - translation.y());
  // One point of drag is one point of width. On a view 400 wide the card starts at 360: 20 points
  // up give 380 / 400 = 0.95 and 40 give 1. Beyond that, or below the start, the clamp holds.
  card->setScale(std::clamp((originalWidth_ + upwards) / width, SBCardPagerCell::cardScale, 1.0));
  ui::ScrollView* content = card->scrollingContent();
  if (!content) return;
  // Until the card fills the page its content is pinned to the top, so a drag resizes or scrolls
  // but does not do both.
  if (card->isCard()) {
    content->setContentOffset(QPointF());
    return;
  }
  // Filling the page, the same drag scrolls the content, never past its ends.
  const double step = std::trunc(newScrollTranslationPoint_.y() - translation.y());
  double offset = std::max(0.0, content->contentOffset().y() + step);
  // A step past the end is dropped, not shortened: with content 1000 high in a frame of 600, a
  // step of 10 from offset 395 would reach 1005, so the offset stays at 395. Content shorter than
  // the frame does not move for the same reason.
  if (offset + content->frame().height() > content->contentSize().height()) offset = content->contentOffset().y();
  content->setContentOffset(QPointF(0, offset));
}

void SBCardPagerController::cardDragEnded() {
  // Undoes the lock set while resizing. It has to come before `selectItemToDisplay`, which turns
  // scrolling off again for a full page.
  pager_->setScrollEnabled(true);
  const bool resized = isChangingFrame_ && !dragIsPagers_;
  isChangingFrame_ = false;
  // A drag that went to the pager, or never changed, leaves the card alone.
  if (!resized) return;
  SBCardPagerCell* card = centredCard();
  if (!card) return showCards();
  // Compares the scaled width: on a view 400 wide, 376 is 0.94 and falls back to a card, while 380
  // is 0.95 and opens.
  if (card->frame().width() / view().bounds().width() < openingWidth) {
    showCards();
  } else {
    selectItemToDisplay();
  }
}

// Goes back to a card however far the drag had enlarged it.
void SBCardPagerController::cardDragCancelled() {
  pager_->setScrollEnabled(true);
  isChangingFrame_ = false;
  showCards();
}
