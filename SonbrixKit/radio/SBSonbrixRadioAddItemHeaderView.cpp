/*
 * Lays out and feeds a header made of a featured strip and a bar of mode buttons, both driven by
 * one profile view model. The first profile with a featured feed leads to a feed view model and a
 * data source; the data source's next command fetches posts, and each result reloads the
 * collection view, which then asks this header for counts, cells and sizes. The mode buttons
 * bypass the strip and change the profile's own list. Until a profile is set, the strip has no
 * items and the buttons have no effect.
 */
#include "SonbrixKit/radio/SBSonbrixRadioAddItemHeaderView.h"

#include "SonbrixKit/discover/SBFeaturedPostCell.h"
#include "SonbrixKit/feed/SBFeedViewModel.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfilePostModeButtons.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/radio/SBRadioLook.h"
#include "SonbrixKit/social/models/SBFeedModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBAsyncDatasource.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/Label.h"

#include <cmath>

using namespace platform::ui;

namespace {
const QColor stripBackground(210, 214, 220);
// Equals the sum that `height` makes for a phone, taken with the tablet item: 32 + (188 + 60) + 10
// + 42 = 332. A change to any of those sizes has to be carried over here.
constexpr double tabletHeight = 332;
constexpr double tabletItemWidth = 188;
constexpr double stripShare = 0.42;
constexpr double gapAboveVideos = 10;
constexpr double margin = 8;
// Lets the 14-point mode titles shrink to 10 points at the least.
constexpr double shrunkTitle = 5.0 / 7.0;

std::shared_ptr<Label> sectionTitle(const QString& key) {
  auto label = std::make_shared<Label>();
  label->setFont(boldSBFeedFontWithSize(12));
  label->setTextColor(sbFeedLightTextColor());
  label->setText(SBRadioLook::localized(key));
  return label;
}

std::shared_ptr<Button> modeButton(const QString& key) {
  auto button = std::make_shared<Button>();
  button->setTitle(SBRadioLook::localized(key));
  button->titleLabel().setFont(mediumSBFeedFontWithSize(14));
  button->titleLabel().setAdjustsFontSizeToFitWidth(true);
  button->titleLabel().setMinimumScaleFactor(shrunkTitle);
  button->setTitleColor(sbFeedLightTextColor());
  button->setTitleColor(sbFeedBlueColor(), StateSelected);
  return button;
}
}  // namespace

double SBSonbrixRadioAddItemHeaderView::heightInFrame(const QRectF& frame, const QVariant&) {
  return height(frame.width(), DeviceScreen::main().padIdiom);
}

// On a phone 375 points wide an item is floor(0.42 * 375) = 157 across and 157 + 60 = 217 high, so
// the header is 32 + 217 + 10 + 42 = 301. Being static, this can be worked out before a header
// exists.
double SBSonbrixRadioAddItemHeaderView::height(double width, bool tablet) {
  if (tablet) return tabletHeight;
  return titleHeight + stripItemSize(width, false).height() + gapAboveVideos + videosBarHeight;
}

QSizeF SBSonbrixRadioAddItemHeaderView::stripItemSize(double width, bool tablet) {
  const double side = tablet ? tabletItemWidth : std::floor(stripShare * width);
  return {side, side + stripCaptionHeight};
}

SBSonbrixRadioAddItemHeaderView::SBSonbrixRadioAddItemHeaderView(const QString&)
    : titleLabel_(sectionTitle(QStringLiteral("Featured Videos:"))),
      videosHeaderView_(std::make_shared<View>()),
      videosLabel_(sectionTitle(QStringLiteral("Your Videos:"))),
      allOptionButton_(modeButton(QStringLiteral("All"))),
      collabOptionButton_(modeButton(QStringLiteral("Collab"))) {
  setBackgroundColor(Qt::white);
  CollectionViewFlowLayout strip;
  strip.scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
  strip.minimumLineSpacing = 4;
  strip.minimumInteritemSpacing = 4;
  strip.sectionInset = QMarginsF(4, 0, 4, 0);
  featuredItemsCollectionView_ = std::make_shared<CollectionView>(QRectF(), strip);
  featuredItemsCollectionView_->setBackgroundColor(stripBackground);
  featuredItemsCollectionView_->registerCellClass(
      SBFeaturedPostCell::cellReuseIdentifier,
      [](const QString& identifier) { return std::make_shared<SBFeaturedPostCell>(identifier); });
  featuredItemsCollectionView_->setDataSource(this);
  featuredItemsCollectionView_->setDelegate(this);
  videosHeaderView_->setBackgroundColor(Qt::white);
  // `modeButton` gives both buttons the medium font; All starts as the chosen one, so it is bold
  // and selected from the outset.
  allOptionButton_->titleLabel().setFont(boldSBFeedFontWithSize(14));
  allOptionButton_->setSelected(true);
  for (const auto& button : {allOptionButton_, collabOptionButton_}) {
    button->addAction(TouchUpInside, [this](Control& sender) { postViewModeChanged(static_cast<Button&>(sender)); });
    videosHeaderView_->addSubview(button);
  }
  videosHeaderView_->addSubview(videosLabel_);
  addSubview(titleLabel_);
  addSubview(featuredItemsCollectionView_);
  addSubview(videosHeaderView_);
}

// The collection view is shared and may outlive the header, so its pointers back to this object
// are cleared first.
SBSonbrixRadioAddItemHeaderView::~SBSonbrixRadioAddItemHeaderView() {
  featuredItemsCollectionView_->setDataSource(nullptr);
  featuredItemsCollectionView_->setDelegate(nullptr);
}

QVariant SBSonbrixRadioAddItemHeaderView::viewModel() const {
  return QVariant::fromValue(std::shared_ptr<SBBaseViewModel>(viewModel_));
}

// The variant has to hold a pointer to the base view model type, which is why `viewModel` wraps it
// that way. An empty variant or a view model that is not a profile leaves the header without a
// profile.
void SBSonbrixRadioAddItemHeaderView::setViewModel(const QVariant& viewModel) {
  setProfileViewModel(
      std::dynamic_pointer_cast<SBProfileViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>()));
}

void SBSonbrixRadioAddItemHeaderView::setProfileViewModel(std::shared_ptr<SBProfileViewModel> viewModel) {
  viewModel_ = std::move(viewModel);
  // The strip is built once and kept when another profile is set later. If building stopped early
  // for lack of a featured feed, `viewFeaturedModel_` is still null and the next profile tries
  // again.
  if (viewModel_ && !viewFeaturedModel_) buildFeaturedStrip();
}

void SBSonbrixRadioAddItemHeaderView::buildFeaturedStrip() {
  const auto factory = viewModel_->profileModel()->modelFactory();
  const auto featured = factory ? std::dynamic_pointer_cast<SBFeedModel>(factory->featuredPosts()) : nullptr;
  if (!featured) return;
  viewFeaturedModel_ = SBFeedViewModel::create(featured, viewModel_->viewManager(),
                                               SBRadioLook::localized(QStringLiteral("Featured Posts")));
  featuredDataSource_ = std::make_shared<SBAsyncDatasource>(viewFeaturedModel_);
  // The subscription holds the strip weakly, so a page delivered late neither keeps the view alive
  // nor touches one that is gone.
  const std::weak_ptr<CollectionView> strip = featuredItemsCollectionView_;
  // Each run of the command yields a signal of its own; `switchToLatest` flattens these into the
  // results of the newest run, and `deliverOn` brings them to the main thread before the view is
  // touched.
  pages_ = featuredDataSource_->nextCommand()
               .executionSignals()
               .switchToLatest()
               .deliverOn(SBModelSchedulers::main())
               .subscribeNext([strip](const QVariant&) {
                 if (const auto shown = strip.lock()) shown->reloadData();
               });
  // Executed after subscribing, so that the signal of this first run is not missed.
  featuredDataSource_->nextCommand().execute();
}

void SBSonbrixRadioAddItemHeaderView::postViewModeChanged(Button& tapped) {
  if (!viewModel_) return;
  // An empty result means there is no change of mode, so the profile's list is left alone.
  if (const auto mode = sbChoosePostMode(tapped, *allOptionButton_, *collabOptionButton_)) {
    viewModel_->changedToMode(*mode);
  }
}

void SBSonbrixRadioAddItemHeaderView::layoutSubviews() {
  View::layoutSubviews();
  const double width = bounds().width();
  titleLabel_->setFrame({margin, 0, width - 2 * margin, titleHeight});
  // The strip takes what the title, gap and bar leave: at a height of 301 that is 217, exactly one
  // phone item. Before the header has a size the result is -84, which the clamp below turns into
  // 0.
  const double stripHeight = bounds().height() - titleHeight - gapAboveVideos - videosBarHeight;
  featuredItemsCollectionView_->setFrame({0, titleHeight, width, std::max(0.0, stripHeight)});
  videosHeaderView_->setFrame({0, bounds().height() - videosBarHeight, width, videosBarHeight});
  videosLabel_->setFrame({margin, 0, 100, videosBarHeight});
  // The buttons are placed from the right edge: at a width of 375, All spans 163 to 263 and Collab
  // 267 to 363, leaving 4 points between them and 12 at the edge.
  allOptionButton_->setFrame({width - 212, 6, 100, 30});
  collabOptionButton_->setFrame({width - 108, 6, 96, 30});
}

int SBSonbrixRadioAddItemHeaderView::numberOfItems(CollectionView&, int) {
  return featuredDataSource_ ? int(featuredDataSource_->numberOfItemsInSection(0)) : 0;
}

std::shared_ptr<CollectionViewCell> SBSonbrixRadioAddItemHeaderView::cellForItem(CollectionView& collectionView,
                                                                                 const IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBFeaturedPostCell>(
      collectionView.dequeueReusableCell(SBFeaturedPostCell::cellReuseIdentifier));
  // The data source exists whenever a cell is asked for, since `numberOfItems` reports 0 without
  // one.
  cell->setViewModel(featuredDataSource_->itemAtIndexPath({0, indexPath.row}));
  return cell;
}

QSizeF SBSonbrixRadioAddItemHeaderView::sizeForItem(CollectionView& collectionView, const IndexPath&) {
  // Must use the same rule as `height`, or the items would no longer fit the strip's height.
  return stripItemSize(collectionView.frame().width(), DeviceScreen::main().padIdiom);
}

// The post opens in a detail feed over the strip's own list, so the feed goes on
// through the featured posts from there.
void SBSonbrixRadioAddItemHeaderView::didSelectItem(CollectionView& collectionView, const IndexPath& indexPath) {
  collectionView.deselectItem(indexPath, true);
  const QVariant item = featuredDataSource_->itemAtIndexPath({0, indexPath.row});
  // The title is set before the detail feed opens. An item that is not a navigable view model
  // skips this step and is still passed on.
  if (const auto post =
          std::dynamic_pointer_cast<SBNavigateableBaseViewModel>(item.value<std::shared_ptr<SBBaseViewModel>>()))
    post->setTitle(SBRadioLook::localized(QStringLiteral("Video")));
  viewFeaturedModel_->selectDetail(featuredDataSource_, item);
}
