/*
 * Builds and lays out the parts of the welcome screen: the full-size picture grid with its fade,
 * spinner and button, the banner header, and the picture cell. Constructors set the fixed looks
 * and the stacking order, while each layoutSubviews derives frames from the current bounds, so a
 * resize needs no other call. The views hold no user data; whoever owns them fills the cells and
 * handles the button.
 */
#include "SonbrixKit/feed/SBFeedIntroTopUsersView.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBDevice.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/GradientLayer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace ui = platform::ui;

namespace {
constexpr double fadeHeight = 100;
constexpr double buttonWidth = 200;
constexpr double buttonHeight = 44;
constexpr double buttonBottom = 24;

// The key is the English phrase itself. It is read as Latin-1, so a key with characters outside
// that set would be garbled.
QString text(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }
}  // namespace

// The sides suit three pictures in a row: with two gaps and two side margins of 2 points each, 104
// needs 3 * 104 + 8 = 320 points, 121 needs 371 and 134 needs 410. The large class is tested
// first, so it wins if both tests hold.
double SBFeedIntroTopUsersView::itemSide() {
  if (SBDevice::isWideScreenDeviceLarge()) return 121;
  return SBDevice::isWideScreenDevicePlus() ? 134 : 104;
}

SBFeedIntroTopUsersView::SBFeedIntroTopUsersView(const QRectF& frame)
    : View(frame),
      topUsersCollectionView_(std::make_shared<ui::CollectionView>()),
      activityIndicatorView_(std::make_shared<ui::ActivityIndicatorView>()),
      doneButton_(std::make_shared<ui::Button>()),
      fade_(std::make_shared<ui::GradientLayer>()) {
  setBackgroundColor(Qt::white);
  ui::CollectionViewFlowLayout grid;
  grid.itemSize = {itemSide(), itemSide()};
  grid.minimumLineSpacing = 2;
  grid.minimumInteritemSpacing = 2;
  grid.sectionInset = QMarginsF(2, 2, 2, 2);
  topUsersCollectionView_->setLayout(grid);
  topUsersCollectionView_->setBackgroundColor(Qt::black);
  // The fade runs from almost clear at its top through half black to about 90 percent black (230
  // of 255) at the bottom edge.
  fade_->setColors({QColor(0, 0, 0, 3), QColor(0, 0, 0, 128), QColor(0, 0, 0, 230)});
  fade_->setStartPoint({0.5, 0});
  fade_->setEndPoint({0.5, 1});
  doneButton_->setTitle(text("View Feed"));
  doneButton_->titleLabel().setFont(mediumSBFeedFontWithSize(16));
  doneButton_->setTitleColor(Qt::white);
  doneButton_->setTitleColor(QColor(255, 255, 255, 128), ui::StateHighlighted);
  doneButton_->setBackgroundColor(sbFeedRedColor());
  doneButton_->layer().setCornerRadius(4);
  doneButton_->layer().setShadowColor(QColor(0, 0, 0, 178));
  // Full layer opacity leaves the shadow's strength to its colour, whose alpha of 178 is about 70
  // percent.
  doneButton_->layer().setShadowOpacity(1);
  doneButton_->layer().setShadowOffset(QSizeF(0, 1));
  // The order of adding is the stacking order: the fade must come after the grid to darken it, and
  // before the button so that the button stays bright.
  addSubview(topUsersCollectionView_);
  layer().addSublayer(fade_);
  addSubview(activityIndicatorView_);
  addSubview(doneButton_);
}

void SBFeedIntroTopUsersView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  topUsersCollectionView_->setFrame(area);
  fade_->setFrame(QRectF(0, area.height() - fadeHeight, area.width(), fadeHeight));
  activityIndicatorView_->setCenter(area.center());
  // The button is centred and keeps 24 points below it. In an area of 375 by 667 it starts at x =
  // 87.5 and y = 667 - 24 - 44 = 599, inside the fade that begins at 567.
  doneButton_->setFrame(
      QRectF((area.width() - buttonWidth) / 2, area.height() - buttonBottom - buttonHeight, buttonWidth, buttonHeight));
  QPainterPath buttonShape;
  buttonShape.addRoundedRect(doneButton_->bounds(), 4, 4);
  // The path is in the button's own coordinates and uses the same radius of 4 as its corners. It
  // is rebuilt after the frame is set, since it depends on the button's size.
  doneButton_->layer().setShadowPath(buttonShape);
}

SBFeedIntroTopUserHeaderView::SBFeedIntroTopUserHeaderView()
    : topBannerImageView_(std::make_shared<ui::ImageView>(
          sbImageNamed(QStringLiteral("VocalyneFeatured"), QStringLiteral("png")).uprightBitmap())),
      topBannerTitleLabel_(std::make_shared<ui::Label>()) {
  setBackgroundColor(Qt::black);
  topBannerImageView_->setContentMode(ui::ContentMode::ScaleToFill);
  topBannerTitleLabel_->setBackgroundColor(Qt::transparent);
  topBannerTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
  topBannerTitleLabel_->setNumberOfLines(0);
  ui::AttributedString welcome(text("Welcome to Vocalyne!") + QLatin1Char('\n'), boldSBFeedFontWithSize(17), Qt::white);
  welcome.append(text("Follow and enjoy videos from these awesome artists") + QLatin1Char('\n'),
                 mediumSBFeedFontWithSize(14), Qt::white);
  welcome.append(text("You can manage this list from your profile"), regularSBFeedFontWithSize(12), Qt::white);
  topBannerTitleLabel_->setAttributedText(welcome);
  addSubview(topBannerImageView_);
  addSubview(topBannerTitleLabel_);
}

void SBFeedIntroTopUserHeaderView::layoutSubviews() {
  View::layoutSubviews();
  topBannerImageView_->setFrame(bounds());
  // The text is inset 12 points at the sides and 8 above and below, which leaves 104 of the
  // header's 120 points for the three paragraphs.
  topBannerTitleLabel_->setFrame(bounds().adjusted(12, 8, -12, -8));
}

SBFeedIntroTopUserCell::SBFeedIntroTopUserCell(const QString& identifier)
    : CollectionViewCell(identifier), topUserImageView_(std::make_shared<ui::ImageView>()) {
  setBackgroundColor(Qt::black);
  topUserImageView_->setBackgroundColor(Qt::darkGray);
  topUserImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  // An aspect fill can reach past the square when a picture is not square, so the excess is cut
  // off here instead of covering the neighbouring cells.
  topUserImageView_->setClipsToBounds(true);
  contentView().addSubview(topUserImageView_);
}

void SBFeedIntroTopUserCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  topUserImageView_->setFrame(contentView().bounds());
}
