/*
 * Shows a title and an image that depend on the control's state. Values sit in tables keyed by
 * state mask; refresh() looks up those for the current state, hands them to the label and image
 * view and asks for layout. The state setters are overridden to end in refresh(), so a touch
 * handled by Control restyles the button too. The background image is looked up when painting
 * instead.
 */
#include "platform/ui/controls/Button.h"

#include <QPainter>

namespace platform::ui {

namespace {
const QColor systemTint(0, 122, 255);
constexpr double imageTitleSpacing = 4;
}  // namespace

Button::Button(Type type, const QRectF& frame)
    : Control(frame), type_(type), titleLabel_(std::make_shared<Label>()), imageView_(std::make_shared<ImageView>()) {
  setIsAccessibilityElement(true);
  setAccessibilityTraits(AccessibilityTraitButton);
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setFont(Font::systemFont(15));
  if (type == Type::System) {
    titleColors_.insert(StateNormal, systemTint);
    titleColors_.insert(StateDisabled, QColor(0, 0, 0, 64));
  } else {
    titleColors_.insert(StateNormal, Qt::white);
  }
  addSubview(imageView_);
  addSubview(titleLabel_);
  // Needs the colour table filled and both subviews made, since it reads the one and writes to the
  // others.
  refresh();
}

template <typename T>
T Button::valueForState(const QHash<unsigned, T>& values, unsigned state) const {
  // Goes from the exact state to looser ones: highlighted and selected (5) tries 5, 4, then 0; all
  // three flags (7) try 7, 6, 2, then 0. With no match the caller gets an empty value.
  for (unsigned candidate : {state, state & ~StateHighlighted, state & StateDisabled, unsigned(StateNormal)}) {
    const auto it = values.find(candidate);
    if (it != values.end()) return *it;
  }
  return {};
}

void Button::setTitle(const QString& title, unsigned state) {
  titles_.insert(state, title);
  refresh();
}
QString Button::titleForState(unsigned state) const { return valueForState(titles_, state); }
void Button::setTitleColor(const QColor& color, unsigned state) {
  titleColors_.insert(state, color);
  refresh();
}
QColor Button::titleColorForState(unsigned state) const { return valueForState(titleColors_, state); }
void Button::setImage(const QImage& image, unsigned state) {
  images_.insert(state, image);
  refresh();
}
QImage Button::imageForState(unsigned state) const { return valueForState(images_, state); }
void Button::setBackgroundImage(const QImage& image, unsigned state) { backgroundImages_.insert(state, image); }
QImage Button::backgroundImageForState(unsigned state) const { return valueForState(backgroundImages_, state); }

void Button::setEnabled(bool enabled) {
  // The base stores the flag first, because refresh() reads it back through state().
  Control::setEnabled(enabled);
  refresh();
}
void Button::setSelected(bool selected) {
  Control::setSelected(selected);
  refresh();
}
void Button::setHighlighted(bool highlighted) {
  Control::setHighlighted(highlighted);
  refresh();
}

void Button::refresh() {
  QColor color = titleColorForState(state());
  // An opaque title drops to 30% alpha while pressed; Custom buttons get no such fade.
  if (type_ == Type::System && isHighlighted()) color.setAlphaF(color.alphaF() * 0.3);
  titleLabel_->setText(titleForState(state()));
  titleLabel_->setTextColor(color);
  imageView_->setImage(imageForState(state()));
  setNeedsLayout();
}

void Button::layoutSubviews() {
  // Width and height are capped separately, so the frame of an oversized picture can change
  // proportions.
  const QSizeF imageSize =
      imageView_->image().isNull() ? QSizeF() : QSizeF(imageView_->image().size()).boundedTo(bounds().size());
  const QSizeF titleSize = titleLabel_->text().isEmpty() ? QSizeF() : titleLabel_->intrinsicContentSize();
  const double spacing = imageSize.isEmpty() || titleSize.isEmpty() ? 0 : imageTitleSpacing;
  // The image keeps its width and the title takes what is left. In a button 100 wide with an image
  // 20 wide, a title of 50 starts at 13 + 20 + 4 = 37, while one of 120 is cut to 76.
  const double titleWidth = qMin(titleSize.width(), bounds().width() - imageSize.width() - spacing);
  double x = (bounds().width() - imageSize.width() - spacing - titleWidth) / 2;
  imageView_->setFrame({x, (bounds().height() - imageSize.height()) / 2, imageSize.width(), imageSize.height()});
  x += imageSize.width() + spacing;
  titleLabel_->setFrame({x, (bounds().height() - titleSize.height()) / 2, titleWidth, titleSize.height()});
}

QSizeF Button::intrinsicContentSize() const {
  const QSizeF imageSize = imageForState(state()).size();
  const QSizeF titleSize = titleLabel_->text().isEmpty() ? QSizeF(0, 0) : titleLabel_->intrinsicContentSize();
  const double spacing = imageSize.isEmpty() || titleSize.isEmpty() ? 0 : imageTitleSpacing;
  return {imageSize.width() + spacing + titleSize.width(), qMax(imageSize.height(), titleSize.height())};
}

void Button::draw(QPainter& painter) const {
  const QImage background = backgroundImageForState(state());
  if (!background.isNull()) painter.drawImage(bounds(), background);
}

}  // namespace platform::ui
