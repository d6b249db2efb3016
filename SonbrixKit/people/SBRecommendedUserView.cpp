/*
 * Builds and lays out the frame around a horizontally paged list: header, banner, welcome text,
 * arrows, page dots, spinner and close button. The constructor creates and styles the views once,
 * and layoutSubviews derives their positions from the current bounds. No actions are installed and
 * no list content is supplied here. The arrows and the welcome text start transparent and the
 * close button starts hidden, so each has to be revealed before it can be seen.
 */
#include "SonbrixKit/people/SBRecommendedUserView.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/GradientLayer.h"
#include "platform/ui/views/Label.h"

namespace ui = platform::ui;

namespace {
constexpr double arrowSide = 44;

// The key is read as Latin-1, so it must not contain characters outside that set.
QString text(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }

// Arrows are made transparent rather than hidden, so they can be faded in by changing the alpha
// alone.
std::shared_ptr<ui::Button> arrow(const char* image) {
  auto button = std::make_shared<ui::Button>();
  button->setImage(sbImageNamed(QString::fromLatin1(image), QStringLiteral("png")).uprightBitmap());
  button->setAlpha(0);
  return button;
}
}  // namespace

SBRecommendedUserView::SBRecommendedUserView()
    : recommendedCollectionView_(std::make_shared<ui::CollectionView>()),
      headerView_(std::make_shared<ui::View>()),
      headerLabel_(std::make_shared<ui::Label>()),
      promotedArtistView_(std::make_shared<ui::View>()),
      promotedGradient_(std::make_shared<ui::GradientLayer>()),
      promotedArtistLabel_(std::make_shared<ui::Label>()),
      doneLabel_(std::make_shared<ui::Label>()),
      leftButton_(arrow("BrowserBackButton")),
      rightButton_(arrow("BrowserForwardButton")),
      closeButton_(std::make_shared<ui::Button>()),
      pageControl_(std::make_shared<ui::PageControl>()),
      activityIndicatorView_(std::make_shared<ui::ActivityIndicatorView>()) {
  setBackgroundColor(Qt::black);
  ui::CollectionViewFlowLayout layout;
  layout.scrollDirection = ui::CollectionViewFlowLayout::Direction::Horizontal;
  // Paging moves by the list's own width, so gaps between full-width items would add up: with a
  // spacing of 10 the third page would sit 20 off. Both spacings are therefore zero.
  layout.minimumLineSpacing = 0;
  layout.minimumInteritemSpacing = 0;
  recommendedCollectionView_->setLayout(layout);
  recommendedCollectionView_->setPagingEnabled(true);
  recommendedCollectionView_->setBackgroundColor(Qt::black);
  headerView_->setBackgroundColor(Qt::white);
  headerLabel_->setTextColor(sbFeedVeryDarkTextColor());
  headerLabel_->setText(text("Follow these Artists!"));
  headerLabel_->setFont(boldSBFeedFontWithSize(16));
  headerLabel_->setTextAlignment(ui::TextAlignment::Center);
  headerView_->addSubview(headerLabel_);
  promotedGradient_->setStartPoint(QPointF(0, 0.5));
  promotedGradient_->setEndPoint(QPointF(1, 0.5));
  promotedGradient_->setColors({QColor(247, 69, 17), QColor(247, 86, 119), QColor(247, 119, 29)});
  promotedArtistView_->layer().addSublayer(promotedGradient_);
  promotedArtistLabel_->setTextColor(Qt::white);
  promotedArtistLabel_->setText(text("Promoted Artist"));
  promotedArtistLabel_->setFont(boldSBFeedFontWithSize(16));
  promotedArtistLabel_->setTextAlignment(ui::TextAlignment::Center);
  promotedArtistView_->addSubview(promotedArtistLabel_);
  // The line breaks are part of the lookup keys, so a translation table has to contain them too.
  // The two runs share one label but keep their own fonts.
  ui::AttributedString welcome(text("Welcome to Vocalyne!\n"), boldSBFeedFontWithSize(17), Qt::white);
  welcome.append(text("Follow and enjoy videos from these awesome artists\n"), mediumSBFeedFontWithSize(14), Qt::white);
  doneLabel_->setAttributedText(welcome);
  doneLabel_->setNumberOfLines(4);
  doneLabel_->setTextAlignment(ui::TextAlignment::Center);
  doneLabel_->setAlpha(0);
  closeButton_->setImage(sbImageNamed(QStringLiteral("MenuClose"), QStringLiteral("png")).uprightBitmap());
  closeButton_->setAccessibilityLabel(text("Close"));
  closeButton_->setHidden(true);
  pageControl_->setCurrentPageIndicatorTintColor(sbFeedRedColor());
  // Added from back to front. The list comes first so that the header, arrows and dots lie over
  // it, and the close button comes last because its frame overlaps the right ends of the header
  // and the welcome text.
  for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
           recommendedCollectionView_, headerView_, promotedArtistView_, doneLabel_, leftButton_, rightButton_,
           pageControl_, activityIndicatorView_, closeButton_}) {
    addSubview(view);
  }
}

SBRecommendedUserView::~SBRecommendedUserView() = default;

void SBRecommendedUserView::layoutSubviews() {
  const QRectF area = bounds();
  headerView_->setFrame(QRectF(0, 0, area.width(), headerHeight));
  headerLabel_->setFrame(QRectF(0, 20, area.width(), headerHeight - 20));
  closeButton_->setFrame(QRectF(area.width() - arrowSide, 20, arrowSide, arrowSide));
  promotedArtistView_->setFrame(QRectF(0, headerHeight, area.width(), bannerHeight));
  // Uses the banner's bounds, not its frame, because the gradient and label are placed in the
  // banner's own coordinates; the frame would shift them down by headerHeight again. The banner's
  // frame must be set first.
  promotedGradient_->setFrame(promotedArtistView_->bounds());
  promotedArtistLabel_->setFrame(promotedArtistView_->bounds());
  // The list starts at the same height as the banner, so the banner covers the top strip of each
  // page.
  recommendedCollectionView_->setFrame(QRectF(0, headerHeight, area.width(), area.height() - headerHeight));
  doneLabel_->setFrame(QRectF(16, 24, area.width() - 32, 90));
  // This is the arrows' top edge, chosen to centre them in the area below the header. With a
  // header of 68 and a height of 568 it would be 68 + 456 / 2 = 296, putting the arrows' centre at
  // 318, halfway between 68 and 568.
  const double middle = headerHeight + (area.height() - headerHeight - arrowSide) / 2;
  leftButton_->setFrame(QRectF(0, middle, arrowSide, arrowSide));
  rightButton_->setFrame(QRectF(area.width() - arrowSide, middle, arrowSide, arrowSide));
  pageControl_->setFrame(QRectF(0, area.height() - 36, area.width(), 20));
  activityIndicatorView_->setCenter(QPointF(area.width() / 2, area.height() / 2));
}
