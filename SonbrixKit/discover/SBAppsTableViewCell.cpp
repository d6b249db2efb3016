/*
 * Shows one app as a band with icon, texts and a Make button over a horizontal strip of square
 * post tiles. setViewModel() fills the band, forces a layout and reloads the strip, for which the
 * cell is both data source and delegate. The row height and the tile side both come from the
 * number of posts, so the tiles fill the width side by side. A press on Make runs the view model's
 * command and keeps the button disabled until that ends.
 */
#include "SonbrixKit/discover/SBAppsTableViewCell.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/discover/SBAppViewModel.h"
#include "SonbrixKit/feed/SBFeedCollectionViewCell.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using platform::ui::CollectionView;
using platform::ui::IndexPath;

namespace {
constexpr double appRowMargin = 8;
constexpr double appIconSide = 34;
constexpr double makeButtonWidth = 64;
constexpr double makeButtonHeight = 28;

// Counts zero for an empty variant or a view model of another kind.
int featuredPostCount(const QVariant& viewModel) {
  const auto app = std::dynamic_pointer_cast<SBAppViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
  return app ? int(app->postViewModels().size()) : 0;
}
}  // namespace

double SBAppsTableViewCell::heightInFrame(const QRectF& frame, const QVariant& viewModel) {
  const int count = featuredPostCount(viewModel);
  // Also keeps the division below from dividing by zero.
  if (count == 0) return appBandHeight;
  // At width 376 with three posts the strip is (376 - 16) / 3 = 120 high. The tiles come out no
  // larger than that, as tileSide() also takes off the gaps.
  return (frame.width() - 2 * appRowMargin) / count + appBandHeight;
}

int SBAppsTableViewCell::tileSide(double width, int count) {
  if (count <= 0) return 0;
  // Tiles have one gap fewer than their count, hence the one spacing added back: three tiles in
  // 360 points lose two gaps before the division. Whole-number division rounds down, so the tiles
  // cannot overrun the strip, and a width too small for the gaps gives 0.
  return std::max(0, (int(width) - int(tileSpacing) * count + int(tileSpacing)) / count);
}

// icon_ is built on *appIcon_, and members are initialised in the order of their declaration, so
// appIcon_ has to be declared before it.
SBAppsTableViewCell::SBAppsTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      appIcon_(std::make_shared<platform::ui::ImageView>()),
      makeButton_(std::make_shared<platform::ui::Button>()),
      appName_(std::make_shared<platform::ui::Label>()),
      appDescription_(std::make_shared<platform::ui::Label>()),
      lineBackground_(std::make_shared<platform::ui::View>()),
      icon_(*appIcon_) {
  setSelectionStyle(SelectionStyle::None);
  setBackgroundColor(Qt::white);
  makeButton_->setTitle(SBCoreKitConstants::localizedString(QStringLiteral("Make")));
  makeButton_->setTitleColor(sbFeedRedColor());
  makeButton_->titleLabel().setFont(mediumSBFeedFontWithSize(14));
  makeButton_->layer().setBorderWidth(1);
  makeButton_->layer().setBorderColor(sbFeedRedColor());
  makeButton_->layer().setCornerRadius(4);
  makeButton_->addAction(platform::ui::TouchUpInside, [this](platform::ui::Control&) { makeButtonPressed(); });
  appName_->setFont(boldSBFeedFontWithSize(15));
  appName_->setTextColor(sbFeedVeryDarkTextColor());
  appDescription_->setFont(regularSBFeedFontWithSize(12));
  appDescription_->setTextColor(sbFeedDarkTextColor());
  sb_setRoundedCorners(*appIcon_);
  lineBackground_->setBackgroundColor(sbLineColor());

  platform::ui::CollectionViewFlowLayout strip;
  strip.scrollDirection = platform::ui::CollectionViewFlowLayout::Direction::Horizontal;
  strip.minimumLineSpacing = tileSpacing;
  strip.minimumInteritemSpacing = tileSpacing;
  strip.sectionInset = {0, 0, tileSpacing, 0};
  featuredPostsCollectionView_ = std::make_shared<CollectionView>(QRectF(), strip);
  featuredPostsCollectionView_->setBackgroundColor(Qt::white);
  featuredPostsCollectionView_->registerCellClass(
      SBFeedCollectionViewCell::reuseIdentifier(),
      [](const QString& identifier) { return std::make_shared<SBFeedCollectionViewCell>(identifier); });
  featuredPostsCollectionView_->setDataSource(this);
  featuredPostsCollectionView_->setDelegate(this);

  for (const auto& view : std::initializer_list<std::shared_ptr<platform::ui::View>>{
           lineBackground_, appIcon_, appName_, appDescription_, makeButton_, featuredPostsCollectionView_}) {
    contentView().addSubview(view);
  }
}

SBAppsTableViewCell::~SBAppsTableViewCell() {
  // The strip is shared and may outlive the cell, so its plain pointers to the cell are cleared.
  featuredPostsCollectionView_->setDataSource(nullptr);
  featuredPostsCollectionView_->setDelegate(nullptr);
}

QVariant SBAppsTableViewCell::viewModel() const {
  // Wrapped as the base type because setViewModel() reads exactly that type out of a variant.
  return QVariant::fromValue(std::static_pointer_cast<SBBaseViewModel>(viewModel_));
}

void SBAppsTableViewCell::setViewModel(const QVariant& viewModel) {
  // A variant without an app view model gives null, and the lines below then clear the texts of a
  // reused cell.
  viewModel_ = std::dynamic_pointer_cast<SBAppViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
  appName_->setText(viewModel_ ? viewModel_->appName() : QString());
  appDescription_->setText(viewModel_ ? viewModel_->appDescription() : QString());
  // Needs the name set above. It adds the app's name to the button title, so that the Make buttons
  // of different rows can be told apart by ear.
  makeButton_->setAccessibilityLabel(makeButton_->titleLabel().text() + QLatin1Char(' ') + appName_->text());
  icon_.loadImageAtURL(viewModel_ ? viewModel_->appIconURL() : QUrl());
  setNeedsLayout();
  // Laid out before the reload because sizeForItem() measures the strip's bounds. The layout also
  // scrolls a reused strip back to its first tile.
  layoutIfNeeded();
  featuredPostsCollectionView_->reloadData();
}

void SBAppsTableViewCell::makeButtonPressed() {
  if (!viewModel_) return;
  subscribe(viewModel_->makeCommand(makeButton_), makeButton_);
}

void SBAppsTableViewCell::subscribe(const platform::reactive::Signal& signal,
                                    const std::shared_ptr<platform::ui::Control>& sender) {
  // Disabled before subscribing, so that a second press cannot start the command again and a
  // signal that ends quickly still leaves the button enabled.
  sender->setEnabled(false);
  // Held weakly, so the running command does not keep the button alive.
  const std::weak_ptr<platform::ui::Control> weakSender = sender;
  const auto enable = [weakSender] {
    if (const auto control = weakSender.lock()) control->setEnabled(true);
  };
  // Values are ignored; failure and completion both enable the button again, and an empty signal
  // does so by completing.
  making_ = signal.subscribeOn(SBModelSchedulers::main())
                .deliverOn(SBModelSchedulers::main())
                .subscribe({{}, [enable](const platform::foundation::Error&) { enable(); }, enable});
}

void SBAppsTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF bounds = contentView().bounds();
  const double width = bounds.width();
  lineBackground_->setFrame({0, 0, width, 1});
  appIcon_->setFrame({appRowMargin, (appBandHeight - appIconSide) / 2, appIconSide, appIconSide});
  const double textLeft = 2 * appRowMargin + appIconSide;
  // At width 320 the text starts at 50 and is 190 wide. It ends at 240, 8 points before the button
  // at 248.
  const double textWidth = width - textLeft - makeButtonWidth - 2 * appRowMargin;
  appName_->setFrame({textLeft, 7, textWidth, 20});
  appDescription_->setFrame({textLeft, 26, textWidth, 17});
  makeButton_->setFrame({width - appRowMargin - makeButtonWidth, (appBandHeight - makeButtonHeight) / 2,
                         makeButtonWidth, makeButtonHeight});
  // The height is held at zero or more for a cell shorter than its band.
  featuredPostsCollectionView_->setFrame(
      {appRowMargin, appBandHeight, width - 2 * appRowMargin, std::max(0.0, bounds.height() - appBandHeight)});
  // Tile sizes follow the strip's width, so a new frame needs a reload.
  featuredPostsCollectionView_->reloadData();
  featuredPostsCollectionView_->setContentOffset({0, 0}, false);
}

int SBAppsTableViewCell::numberOfItems(CollectionView&, int) {
  // Zero without a view model, which is why cellForItem() can use viewModel_ without a check.
  return viewModel_ ? int(viewModel_->postViewModels().size()) : 0;
}

std::shared_ptr<platform::ui::CollectionViewCell> SBAppsTableViewCell::cellForItem(CollectionView& collection,
                                                                                   const IndexPath& indexPath) {
  auto tile = std::static_pointer_cast<SBFeedCollectionViewCell>(
      collection.dequeueReusableCell(SBFeedCollectionViewCell::reuseIdentifier()));
  tile->setViewModel(
      QVariant::fromValue(std::static_pointer_cast<SBBaseViewModel>(viewModel_->postViewModels().at(indexPath.row))));
  return tile;
}

QSizeF SBAppsTableViewCell::sizeForItem(CollectionView& collection, const IndexPath&) {
  // Uses the same count as the strip itself, so sizes and tiles agree.
  const int side = tileSide(collection.bounds().width(), numberOfItems(collection, 0));
  return {double(side), double(side)};
}

void SBAppsTableViewCell::didSelectItem(CollectionView&, const IndexPath& indexPath) {
  // Ignores a tap whose row lies beyond the current posts; a post without a select command does
  // nothing either.
  if (!viewModel_ || indexPath.row >= viewModel_->postViewModels().size()) return;
  if (auto command = viewModel_->postViewModels().at(indexPath.row)->selectCommand()) command->execute();
}
