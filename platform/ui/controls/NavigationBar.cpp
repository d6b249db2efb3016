/*
 * Shows a navigation item as a bar: title or title view in the middle, back button or left item on
 * one side, right item on the other. showItems swaps the views and asks for layout; layoutSubviews
 * then sizes the sides first and gives the title what remains. Changes made through style() show
 * once applyStyle runs.
 */
#include "platform/ui/controls/NavigationBar.h"

namespace platform::ui {

namespace {
constexpr double barMargin = 8;
}  // namespace

NavigationBar::NavigationBar()
    : backgroundImageView_(std::make_shared<ImageView>()),
      shadowImageView_(std::make_shared<ImageView>()),
      titleLabel_(std::make_shared<Label>()),
      backButton_(std::make_shared<Button>()) {
  backgroundImageView_->setHidden(true);
  shadowImageView_->setHidden(true);
  addSubview(backgroundImageView_);
  addSubview(shadowImageView_);
  titleLabel_->setFont(Font::boldSystemFont(17));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setIsAccessibilityElement(true);
  backButton_->setAccessibilityLabel(QStringLiteral("Back"));
  backButton_->setIsAccessibilityElement(true);
  // Reads backAction_ at the time of the tap, so it can be set or replaced after construction.
  backButton_->addAction(TouchUpInside, [this](Control&) {
    if (backAction_) backAction_();
  });
  addSubview(titleLabel_);
  addSubview(backButton_);
  applyStyle();
}

void NavigationBar::setTitleTextAttributes(const Font& font, const QColor& color) {
  titleLabel_->setFont(font);
  titleLabel_->setTextColor(color);
}

void NavigationBar::applyStyle() {
  setBackgroundColor(style_.barTintColor);
  backButton_->setTitleColor(style_.tintColor);
  // Only a title that is still black turns white, so another colour given through
  // setTitleTextAttributes stays.
  if (style_.kind == BarStyle::Kind::Black && titleLabel_->textColor() == Qt::black)
    titleLabel_->setTextColor(Qt::white);
}

void NavigationBar::setBackgroundImage(const QImage& image) {
  backgroundImageView_->setImage(image);
  backgroundImageView_->setHidden(image.isNull());
  // The bar's colour runs up under the status bar; with a picture, that is the colour
  // of the picture's top edge.
  if (!image.isNull()) setBackgroundColor(image.pixelColor(image.width() / 2, 0));
}

void NavigationBar::setShadowImage(const QImage& image) {
  shadowImageView_->setImage(image);
  shadowImageView_->setHidden(image.isNull());
  // The shadow's height comes from its picture, so a new one needs layout; the background fills
  // the bounds whatever its picture.
  setNeedsLayout();
}

void NavigationBar::placeItemView(const std::shared_ptr<BarButtonItem>& item, std::shared_ptr<View>& slot) {
  if (slot) slot->removeFromSuperview();
  slot = item ? item->view() : nullptr;
  if (!slot) return;
  // Tint is given here and not in applyStyle, so items already shown take a new one at the next
  // showItems.
  item->setTintColor(style_.tintColor);
  addSubview(slot);
}

void NavigationBar::showItems(NavigationItem* top, NavigationItem* previous) {
  titleLabel_->setText(top ? top->title() : QString());
  titleLabel_->setAccessibilityLabel(titleLabel_->text());
  if (titleView_) titleView_->removeFromSuperview();
  titleView_ = top ? top->titleView() : nullptr;
  if (titleView_) addSubview(titleView_);
  titleLabel_->setHidden(titleView_ != nullptr);
  placeItemView(top ? top->leftBarButtonItem() : nullptr, leftView_);
  placeItemView(top ? top->rightBarButtonItem() : nullptr, rightView_);
  // A left item takes the back button's place, so layout has at most one view to put on that side.
  const bool showsBack = previous && top && !top->leftBarButtonItem() && !top->hidesBackButton();
  backButton_->setHidden(!showsBack);
  if (showsBack) {
    const auto& backItem = previous->backBarButtonItem();
    const QString backTitle = backItem ? backItem->title() : previous->title();
    backButton_->setTitle(QStringLiteral("\u2039 ") + backTitle.trimmed());
  }
  setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
  const double h = bounds().height();
  backgroundImageView_->setFrame(bounds());
  const double shadowHeight = shadowImageView_->image().isNull() ? 0 : shadowImageView_->image().height();
  shadowImageView_->setFrame({0, h, bounds().width(), shadowHeight});
  double left = barMargin;
  double right = bounds().width() - barMargin;
  auto place = [&](View* view, bool atLeft) {
    if (!view || view->isHidden()) return;
    // The cap of a third for each side keeps long button titles from crowding out the bar's own.
    const double width = qMin(view->sizeThatFits({}).width() + 2 * barMargin, bounds().width() / 3);
    view->setFrame({atLeft ? left : right - width, 0, width, h});
    (atLeft ? left : right) += atLeft ? width : -width;
  };
  place(backButton_->isHidden() ? leftView_.get() : backButton_.get(), true);
  place(rightView_.get(), false);
  // The wider side counts for both, so the title stays centred. In a bar 320 wide, a back button
  // fitting 60 gets 76 and ends at 84, a right item fitting 30 gets 46 and takes up 54 with its
  // margin, and the title runs from 84 to 236.
  const double inset = qMax(left, bounds().width() - right);
  const QRectF titleArea(inset, 0, bounds().width() - 2 * inset, h);
  titleLabel_->setFrame(titleArea);
  if (titleView_) {
    QRectF frame(QPointF(), titleView_->frame().size().boundedTo(titleArea.size()));
    frame.moveCenter(titleArea.center());
    titleView_->setFrame(frame);
  }
}

}  // namespace platform::ui
