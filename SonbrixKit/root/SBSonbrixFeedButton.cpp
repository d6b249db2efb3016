/*
 * Puts a themed teaser strip into a host's container and opens the feed when it is tapped.
 * addFeedButton is the way in: it attaches the controller, runs the appearance steps if the parent
 * is already on screen, and forces a first layout. Geometry is worked out in layoutStrip, which
 * the root view calls on each layout pass, while colours and icons are applied in viewWillAppear.
 * The showing_ flag links the two: until the strip is about to appear, the picture list reports no
 * items, however often it is reloaded.
 */
#include "SonbrixKit/root/SBSonbrixFeedButton.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/root/SBImageButtonCollectionViewCell.h"
#include "SonbrixKit/root/SBSonbrixDialog.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <cmath>

using platform::ui::View;

namespace {
constexpr double topHeight = 30;
constexpr double border = 2;
constexpr double picturesInset = 4;
constexpr int pictureCount = 8;
// Four runs of eight pictures make a row of 32 items.
constexpr int pictureRuns = 4;

QColor withAlpha(QColor color, double alpha) {
  color.setAlphaF(float(alpha));
  return color;
}

// "FeedImage1.jpg" to "FeedImage8.jpg" on the static image host, the run four times.
QStringList placeholderAddresses() {
  // The slash is added only when missing, so a base ending in "/img" and one ending in "/img/"
  // both lead to "/img/FeedImage1.jpg". An empty base stays empty and leaves bare file names.
  QString host = SBServiceConfiguration::load(platform::foundation::UserDefaults::standard()).staticImageBaseURL;
  if (!host.isEmpty() && !host.endsWith(QLatin1Char('/'))) host += QLatin1Char('/');
  QStringList addresses;
  for (int run = 0; run < pictureRuns; ++run) {
    for (int number = 1; number <= pictureCount; ++number)
      addresses << host + QStringLiteral("FeedImage%1.jpg").arg(number);
  }
  return addresses;
}
}  // namespace

// Lays the strip out each time its size may have changed.
class SBSonbrixFeedButton::StripView : public View {
 public:
  explicit StripView(SBSonbrixFeedButton& owner) : owner_(owner) {}
  void layoutSubviews() override { owner_.layoutStrip(); }

 private:
  // A plain reference, since the controller owns this view and a shared pointer back would form a
  // cycle. The view must not be laid out once the controller is gone.
  SBSonbrixFeedButton& owner_;
};

std::shared_ptr<SBSonbrixFeedButton> SBSonbrixFeedButton::addFeedButton(
    platform::ui::ViewController& parent, const std::shared_ptr<View>& container,
    std::weak_ptr<SBSonbrixFeedButtonDelegate> delegate) {
  auto strip = std::shared_ptr<SBSonbrixFeedButton>(new SBSonbrixFeedButton());
  strip->delegate_ = std::move(delegate);
  // The container is held weakly: it holds the strip's view as a subview, and the host decides how
  // long it lives.
  strip->buttonContainedInView_ = container;
  parent.addChildViewController(strip);
  strip->view().setFrame(container->bounds());
  const bool parentShown = parent.isVisible();
  // A parent already on screen has had its own appearance pass, so the new child is taken through
  // one by hand, with the view added between begin and end. For a parent not yet shown this is
  // left to the parent's coming appearance.
  if (parentShown) strip->beginAppearanceTransition(true, false);
  container->addSubview(strip->viewPointer());
  if (parentShown) strip->endAppearanceTransition();
  container->setNeedsLayout();
  container->layoutIfNeeded();
  return strip;
}

void SBSonbrixFeedButton::loadView() {
  auto strip = std::make_shared<StripView>(*this);
  // Only the tree is built here: the border view holds the top, picture and bottom parts, and the
  // root view holds the border view. Frames stay empty until layoutStrip.
  borderView_ = std::make_shared<View>();
  topContainer_ = std::make_shared<View>();
  bottomContainer_ = std::make_shared<View>();
  featuredPostContainerView_ = std::make_shared<View>();
  bottomSeperator_ = std::make_shared<View>();
  starIconView_ = std::make_shared<platform::ui::ImageView>();
  logoView_ = std::make_shared<platform::ui::ImageView>();
  featurePostLabel_ = std::make_shared<platform::ui::Label>();
  viewMoreLabel_ = std::make_shared<platform::ui::Label>();
  platform::ui::CollectionViewFlowLayout layout;
  layout.scrollDirection = platform::ui::CollectionViewFlowLayout::Direction::Horizontal;
  layout.minimumLineSpacing = 4;
  featuredPosts_ = std::make_shared<platform::ui::CollectionView>(QRectF(), layout);
  // Must stay registered under this identifier with this class, as cellForItem casts what it
  // dequeues without a check.
  featuredPosts_->registerCellClass(SBImageButtonCollectionViewCell::reuseIdentifier,
                                    [](const QString&) { return std::make_shared<SBImageButtonCollectionViewCell>(); });

  for (const auto& icon : {starIconView_, logoView_}) {
    icon->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
    topContainer_->addSubview(icon);
  }
  featurePostLabel_->setFont(boldSBFeedFontWithSize(13));
  topContainer_->addSubview(featurePostLabel_);
  viewMoreLabel_->setFont(mediumSBFeedFontWithSize(12));
  viewMoreLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  bottomSeperator_->setBackgroundColor(sbFeedGrayButtonColor());
  bottomContainer_->addSubview(bottomSeperator_);
  bottomContainer_->addSubview(viewMoreLabel_);
  featuredPostContainerView_->addSubview(featuredPosts_);
  for (const auto& part : {topContainer_, featuredPostContainerView_, bottomContainer_}) borderView_->addSubview(part);
  strip->addSubview(borderView_);
  // The recognizer sits on the view this controller owns, so capturing a shared pointer here would
  // keep the controller alive through its own view.
  strip->addGestureRecognizer(
      std::make_shared<platform::ui::TapGestureRecognizer>([this](platform::ui::GestureRecognizer&) { viewTapped(); }));
  setView(strip);
}

void SBSonbrixFeedButton::viewDidLoad() {
  viewMoreLabel_->setText(SBCoreKitConstants::localizedString(QStringLiteral("View More")));
  featurePostLabel_->setText(SBCoreKitConstants::localizedString(QStringLiteral("Featured Posts")));
  images_ = placeholderAddresses();
  featuredPosts_->setContentInset({});
  featuredPosts_->setDataSource(this);
  featuredPosts_->setDelegate(this);
}

void SBSonbrixFeedButton::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // Set before the reload, which would otherwise still count zero items. Nothing here sets it
  // back, so the pictures stay listed after the first appearance.
  showing_ = true;
  featuredPosts_->reloadData();
  const QColor clear = withAlpha(themeColor_, 0);
  view().setBackgroundColor(clear);
  featuredPosts_->setBackgroundColor(clear);
  // Replaces the background the host gave its container, so that what lies behind the container
  // shows through where the theme's alpha is below 1.
  if (const auto container = buttonContainedInView_.lock()) container->setBackgroundColor(clear);
  // The border view lies under the other three, so their alphas add up: at 0.5 each, a covered
  // area comes out 0.75 opaque.
  for (const auto& surface : {borderView_, topContainer_, bottomContainer_, featuredPostContainerView_}) {
    surface->setBackgroundColor(withAlpha(themeColor_, themeAlpha_));
  }
  const bool light = themeTintColor_ == 1;
  const QColor content = light ? QColor(Qt::white) : QColor(Qt::black);
  viewMoreLabel_->setTextColor(content);
  featurePostLabel_->setTextColor(content);
  const auto icon = [](const char* name) {
    return sbImageNamed(QString::fromLatin1(name), QStringLiteral("png")).bitmap();
  };
  starIconView_->setImage(light ? icon("FeedStarIconWhite") : icon("FeedStarIcon"));
  logoView_->setImage(light ? icon("WhiteSonbrixLogo") : icon("SonbrixSmallLogo"));
  borderView_->layer().setBorderColor(withAlpha(content, 0.7));
  borderView_->layer().setBorderWidth(1);
}

void SBSonbrixFeedButton::layoutStrip() {
  // The container's size wins over the frame the strip had. This must come before the bounds are
  // read, or the parts would be placed for the old size.
  if (const auto container = buttonContainedInView_.lock()) view().setFrame(container->bounds());
  const QRectF bounds = view().bounds();
  const bool full = bounds.height() >= fullHeight;
  bottomSeperator_->setHidden(!full);
  viewMoreLabel_->setHidden(!full);
  bottomHeight_ = full ? bottomHeightFull : bottomHeightShrunk;

  // For a container of 320 by 140, inner is 316 by 136: the top part takes 30, the bottom one
  // starts at 106, and 76 remain for the pictures. At a height of 100 the bottom part is 5 high
  // and 61 remain.
  const QRectF inner = bounds.adjusted(border, border, -border, -border);
  borderView_->setFrame(inner);
  const double width = inner.width();
  topContainer_->setFrame({0, 0, width, topHeight});
  starIconView_->setFrame({8, 7, 16, 16});
  logoView_->setFrame({30, 7, 54, 16});
  featurePostLabel_->setFrame({90, 0, width - 98, topHeight});
  bottomContainer_->setFrame({0, inner.height() - bottomHeight_, width, bottomHeight_});
  bottomSeperator_->setFrame({0, 0, width, 1});
  viewMoreLabel_->setFrame({0, 1, width, bottomHeight_ - 1});
  // Below 39 points in total, the two borders, the top part and the shrunken bottom part use up
  // the height; the maximum stops this frame from going negative.
  featuredPostContainerView_->setFrame(
      {0, topHeight, width, std::max(0.0, inner.height() - topHeight - bottomHeight_)});
  featuredPosts_->setFrame(
      featuredPostContainerView_->bounds().adjusted(picturesInset, picturesInset, -picturesInset, -picturesInset));
  // Squares one point lower than the list, so that a single row fits: 76 less two insets of 4 is
  // 68, which gives a side of 67.
  const double side = std::floor(featuredPosts_->bounds().height()) - 1;
  featuredPosts_->layout().itemSize = QSizeF(side, side);
  // The item size was written straight into the layout, so the list is reloaded to place its cells
  // by it.
  featuredPosts_->reloadData();
}

int SBSonbrixFeedButton::numberOfItems(platform::ui::CollectionView&, int) {
  // addFeedButton forces a layout, and with it a reload, even under a parent not yet shown;
  // answering zero then means no cell is made and no picture bound too early.
  return showing_ ? int(images_.size()) : 0;
}

std::shared_ptr<platform::ui::CollectionViewCell> SBSonbrixFeedButton::cellForItem(
    platform::ui::CollectionView& collectionView, const platform::ui::IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBImageButtonCollectionViewCell>(
      collectionView.dequeueReusableCell(SBImageButtonCollectionViewCell::reuseIdentifier));
  cell->bind(QUrl(images_.at(indexPath.row)));
  return cell;
}

void SBSonbrixFeedButton::viewTapped() {
  // Null when no delegate was given or it has gone; the feed opens all the same.
  const auto delegate = delegate_.lock();
  if (delegate) delegate->feedPresented();
  const SBSonbrixDialog& dialog = dialog_ ? *dialog_ : SBSonbrixDialog::sharedInstance();
  // The strip itself is the host, which works because addFeedButton creates it in a shared_ptr. It
  // must still exist when the first result arrives for the delegate to be told.
  dialog.openFeedFromViewController(*this, delegate);
}
