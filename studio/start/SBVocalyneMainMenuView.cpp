/*
 * Builds the layout picker's screen and switches it between a pending state, with a card over a
 * dimmed picker, and the classic and shaped modes. The constructor creates the parts, stacks them
 * and enters the pending state. selectFrameButton marks the chosen button and starts the change of
 * mode, which fades the parts and, once done, hands touch and the screen reader over to the
 * picker. layoutSubviews places the parts and sets the item size, from which the controller works
 * out the spacing of the collection.
 */
#include "studio/start/SBVocalyneMainMenuView.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/accessibility/AccessibilityNotifications.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double modeSeconds = 0.2;
constexpr double dimmedAlpha = 0.1;
constexpr double ratioRowHeight = 36;
constexpr double ratioButtonWidth = 64;
constexpr double modeBarHeight = 50;
constexpr double pageControlHeight = 30;
constexpr double arrowSide = 22;
const QColor pendingBackground(21, 21, 21);

// Paints the icon in one colour and keeps its shape, by replacing each pixel's colour and leaving
// its alpha. The conversion to Format_ARGB32 makes each pixel a QRgb with plain, not
// premultiplied, colour, which both the cast and the qRgba values rely on. The tint's own alpha is
// not used.
QImage mainMenuViewTemplateImage(const QString& name, const QColor& tint) {
  QImage image = sbBundleImage(name).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) line[x] = qRgba(tint.red(), tint.green(), tint.blue(), qAlpha(line[x]));
  }
  return image;
}

void styleModeButton(Button& button, const QString& title, const QString& hint) {
  button.setTitle(title);
  button.titleLabel().setFont(sbAppMediumFontWithSize(14));
  button.setTitleColor(sbAppMediumTextColor());
  button.setTitleColor(sbAppLightTextColor(), StateSelected);
  button.setAccessibilityLabel(title);
  button.setAccessibilityHint(hint);
}

void announceScreenChange() {
  platform::foundation::NotificationCenter::defaultCenter().post(accessibilityScreenChangedNotification);
}
}  // namespace

SBVocalyneMainMenuView::SBVocalyneMainMenuView()
    : frameCollectionView_(std::make_shared<CollectionView>()),
      ratioOneOneButton_(std::make_shared<Button>()),
      ratioSixteenNineButton_(std::make_shared<Button>()),
      ratioFourFiveButton_(std::make_shared<Button>()),
      pageControl_(std::make_shared<PageControl>()),
      ratioLabel_(std::make_shared<Label>()),
      leftArrowImageView_(std::make_shared<ImageView>()),
      rightArrowImageView_(std::make_shared<ImageView>()),
      classicFrameButton_(std::make_shared<Button>()),
      uniqueFrameButton_(std::make_shared<Button>()),
      frameControlBarView_(std::make_shared<View>()),
      classicBackgroundView_(std::make_shared<View>()),
      uniqueBackgroundView_(std::make_shared<View>()),
      overlayView_(std::make_shared<SBVocalyneMainMenuOverlayView>()),
      frameOptionBackgroundView_(std::make_shared<View>()),
      framePickerAccessibility_(std::make_shared<SBVocalyneLayoutPickerAccessibilityElement>(*this)) {
  setBackgroundColor(sbAppMainBackgroundColor());
  frameCollectionView_->setBackgroundColor(sbAppMainBackgroundColor());
  frameCollectionView_->layout().scrollDirection = CollectionViewFlowLayout::Direction::Horizontal;
  // A starting value; the controller's updateCollectionGeometry replaces it with insets worked out
  // from the real size.
  frameCollectionView_->layout().sectionInset = QMarginsF(20, 16, 0, 16);
  frameCollectionView_->setUserInteractionEnabled(false);

  const std::pair<Button*, const char*> ratios[] = {
      {ratioOneOneButton_.get(), "1:1"}, {ratioSixteenNineButton_.get(), "16:9"}, {ratioFourFiveButton_.get(), "4:5"}};
  for (const auto& [button, name] : ratios) {
    button->layer().setBorderWidth(2);
    button->layer().setBorderColor(sbAppMediumTextColor());
    button->setTitle(QString::fromLatin1(name));
    button->titleLabel().setFont(sbAppMediumFontWithSize(14));
    button->setTitleColor(sbAppMediumTextColor());
    button->setTitleColor(sbAppRedColor(), StateHighlighted);
    button->setTitleColor(sbAppRedColor(), StateSelected);
    button->setAccessibilityLabel(
        QStringLiteral("%1, %2").arg(QString::fromLatin1(name), localizedString(QStringLiteral("Ratio"))));
  }
  pageControl_->setCurrentPageIndicatorTintColor(sbAppRedColor());
  ratioLabel_->setBackgroundColor(sbAppMainBackgroundColor());
  ratioLabel_->setFont(sbAppMediumFontWithSize(14));
  ratioLabel_->setText(localizedString(QStringLiteral("Select ratio:")));
  ratioLabel_->setTextColor(sbAppMediumTextColor());

  styleModeButton(*classicFrameButton_, localizedString(QStringLiteral("Classic")),
                  localizedString(QStringLiteral("Shows classic grid rectangular layouts")));
  styleModeButton(*uniqueFrameButton_, localizedString(QStringLiteral("Shapes")),
                  localizedString(QStringLiteral("Shows layouts that support shapes such as circles and hearts")));
  frameControlBarView_->setBackgroundColor(Qt::black);
  classicBackgroundView_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  uniqueBackgroundView_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  // The backgrounds go in first, so they lie under the buttons that share their frames.
  frameControlBarView_->addSubview(classicBackgroundView_);
  frameControlBarView_->addSubview(uniqueBackgroundView_);
  frameControlBarView_->addSubview(classicFrameButton_);
  frameControlBarView_->addSubview(uniqueFrameButton_);

  leftArrowImageView_->setImage(mainMenuViewTemplateImage(QStringLiteral("BrowserBackButton"), sbAppMediumTextColor()));
  rightArrowImageView_->setImage(
      mainMenuViewTemplateImage(QStringLiteral("BrowserForwardButton"), sbAppMediumTextColor()));
  leftArrowImageView_->setContentMode(ContentMode::ScaleAspectFit);
  rightArrowImageView_->setContentMode(ContentMode::ScaleAspectFit);
  leftArrowImageView_->setAlpha(0);
  rightArrowImageView_->setAlpha(1);

  // Later subviews lie on top: the card comes last to cover the picker, and the option background
  // first, behind all the rest.
  for (const auto& part : std::initializer_list<std::shared_ptr<View>>{
           frameOptionBackgroundView_, frameCollectionView_, ratioLabel_, ratioOneOneButton_, ratioSixteenNineButton_,
           ratioFourFiveButton_, pageControl_, leftArrowImageView_, rightArrowImageView_, frameControlBarView_,
           overlayView_}) {
    addSubview(part);
  }
  setFrameCollectionViewMode(ChoicePending);
  frameOptionBackgroundView_->setAlpha(0);
}

// The title follows the button's state by itself, but the layer's border does not, so its colour
// is set by hand.
void SBVocalyneMainMenuView::selectRationButton(Button& button, bool selected) {
  button.layer().setBorderColor(selected ? sbAppRedColor() : sbAppMediumTextColor());
  button.setSelected(selected);
}

// The pending state is set at once and returns early. The other two modes share one animation, and
// touch and the screen reader's list change only in its completion, when the card has faded out.
void SBVocalyneMainMenuView::setFrameCollectionViewMode(Mode mode) {
  mode_ = mode;
  if (mode == ChoicePending) {
    setBackgroundColor(pendingBackground);
    frameCollectionView_->setBackgroundColor(pendingBackground);
    for (View* dimmed :
         {static_cast<View*>(frameCollectionView_.get()), static_cast<View*>(ratioOneOneButton_.get()),
          static_cast<View*>(ratioSixteenNineButton_.get()), static_cast<View*>(ratioFourFiveButton_.get()),
          static_cast<View*>(pageControl_.get()), static_cast<View*>(ratioLabel_.get())}) {
      dimmed->setAlpha(dimmedAlpha);
    }
    frameOptionBackgroundView_->setAlpha(0);
    frameControlBarView_->setAlpha(0);
    frameCollectionView_->setUserInteractionEnabled(false);
    overlayView_->setHidden(false);
    overlayView_->setAlpha(1);
    announceScreenChange();
    return;
  }
  const bool classic = mode == Classic;
  View::animate(
      modeSeconds,
      [this, classic] {
        setBackgroundColor(sbAppMainBackgroundColor());
        frameCollectionView_->setBackgroundColor(sbAppMainBackgroundColor());
        frameCollectionView_->setAlpha(1);
        pageControl_->setAlpha(1);
        // The ratio parts fade out in shaped mode, where the layouts come with their own ratios.
        for (View* ratioPart :
             {static_cast<View*>(ratioOneOneButton_.get()), static_cast<View*>(ratioSixteenNineButton_.get()),
              static_cast<View*>(ratioFourFiveButton_.get()), static_cast<View*>(ratioLabel_.get())}) {
          ratioPart->setAlpha(classic ? 1 : 0);
        }
        // The card is up only for the first choice. Later switches between the modes find it
        // hidden, with the bar already at full alpha.
        if (!overlayView_->isHidden()) {
          overlayView_->setAlpha(0);
          frameControlBarView_->setAlpha(1);
          frameOptionBackgroundView_->setAlpha(1);
        }
      },
      [this, classic](bool) {
        overlayView_->setHidden(true);
        frameCollectionView_->setUserInteractionEnabled(true);
        // The list is rebuilt for each change of mode, because the ratio parts, at alpha 0 in
        // shaped mode, must not be offered to the screen reader there.
        std::vector<std::shared_ptr<Accessible>> elements{framePickerAccessibility_, pageControl_};
        if (classic) {
          elements.insert(elements.end(),
                          {ratioLabel_, ratioOneOneButton_, ratioSixteenNineButton_, ratioFourFiveButton_});
        }
        elements.insert(elements.end(), {classicFrameButton_, uniqueFrameButton_});
        setAccessibilityElements(std::move(elements));
        // Posted after the new list is set, so a screen reader that responds finds it in place.
        announceScreenChange();
      });
}

void SBVocalyneMainMenuView::selectFrameButton(Button& button) {
  // Any button other than the bar's classic one counts as shaped, so callers pass the bar's own
  // buttons. The selected flags set here are what the controller reads to choose its list, so they
  // must be set before it rebuilds.
  const bool classic = &button == classicFrameButton_.get();
  classicFrameButton_->titleLabel().setFont(classic ? sbAppBoldFontWithSize(14) : sbAppMediumFontWithSize(14));
  uniqueFrameButton_->titleLabel().setFont(classic ? sbAppMediumFontWithSize(14) : sbAppBoldFontWithSize(14));
  classicFrameButton_->setSelected(classic);
  uniqueFrameButton_->setSelected(!classic);
  // The chosen half takes the bar's own black, and the other half the control colour.
  classicBackgroundView_->setBackgroundColor(classic ? QColor(Qt::black) : sbAppDarkControlBackgroundColor());
  uniqueBackgroundView_->setBackgroundColor(classic ? sbAppDarkControlBackgroundColor() : QColor(Qt::black));
  setFrameCollectionViewMode(classic ? Classic : Shaped);
}

void SBVocalyneMainMenuView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF area = bounds();
  ratioLabel_->setFrame(QRectF(12, 12, 110, ratioRowHeight));
  // Leaves a margin of 12 on the right and two gaps of 8: at width 375 the buttons start at 155,
  // 227 and 299, and the last ends at 363.
  double x = area.width() - 12 - 3 * ratioButtonWidth - 16;
  for (Button* button : {ratioOneOneButton_.get(), ratioSixteenNineButton_.get(), ratioFourFiveButton_.get()}) {
    button->setFrame(QRectF(x, 12, ratioButtonWidth, ratioRowHeight));
    x += ratioButtonWidth + 8;
  }
  const double collectionTop = 12 + ratioRowHeight + 8;
  // Worked up from the bottom: at height 667 the bar starts at 617 and the page control at 579,
  // leaving the collection 523 from its top at 56. Below a height of 144 the remainder would be
  // negative and is held at 0.
  const double barTop = area.height() - modeBarHeight;
  const double pageTop = barTop - pageControlHeight - 8;
  frameCollectionView_->setFrame(QRectF(0, collectionTop, area.width(), qMax(0.0, pageTop - collectionTop)));
  pageControl_->setFrame(QRectF(40, pageTop, area.width() - 80, pageControlHeight));
  leftArrowImageView_->setFrame(QRectF(12, pageTop + 4, arrowSide, arrowSide));
  rightArrowImageView_->setFrame(QRectF(area.width() - 12 - arrowSide, pageTop + 4, arrowSide, arrowSide));
  frameControlBarView_->setFrame(QRectF(0, barTop, area.width(), modeBarHeight));
  frameOptionBackgroundView_->setFrame(frameControlBarView_->frame());
  const double half = area.width() / 2;
  // These lie inside the bar, so their frames start from its own corner rather than the view's.
  classicBackgroundView_->setFrame(QRectF(0, 0, half, modeBarHeight));
  uniqueBackgroundView_->setFrame(QRectF(half, 0, half, modeBarHeight));
  classicFrameButton_->setFrame(classicBackgroundView_->frame());
  uniqueFrameButton_->setFrame(uniqueBackgroundView_->frame());
  const QSizeF overlaySize(280, 228);
  overlayView_->setFrame(
      QRectF(area.center() - QPointF(overlaySize.width() / 2, overlaySize.height() / 2), overlaySize));
  computeLayoutForCollectionView();
}

void SBVocalyneMainMenuView::computeLayoutForCollectionView() {
  // Goes by the shorter side, so turning the device keeps the size: 375 x 667 and 667 x 375 both
  // give ceil(93.75 - 22.5) = 72. The reload runs only when the size has changed, so ordinary
  // layout passes leave the cells alone.
  const double side = std::ceil(qMin(bounds().width(), bounds().height()) / 4 - 22.5);
  if (frameCollectionView_->layout().itemSize != QSizeF(side, side)) {
    frameCollectionView_->layout().itemSize = QSizeF(side, side);
    frameCollectionView_->reloadData();
  }
}
