/*
 * Keeps a bar item's state apart from the button that shows it. The button is made on the first
 * call of `view()`, and the setters that change its look store the value and call `refresh`, which
 * copies the state over. A value set before the button exists therefore isn't lost.
 */
#include "platform/ui/controls/BarButtonItem.h"

namespace platform::ui {

namespace {
QString systemItemTitle(BarButtonItem::SystemItem item) {
  switch (item) {
    case BarButtonItem::SystemItem::Refresh:
      return QStringLiteral("\u21BB");
    case BarButtonItem::SystemItem::Done:
      return QStringLiteral("Done");
    case BarButtonItem::SystemItem::Cancel:
      return QStringLiteral("Cancel");
    case BarButtonItem::SystemItem::Action:
      return QStringLiteral("Share");
    // Spaces and `None` have no title.
    default:
      return {};
  }
}
}  // namespace

BarButtonItem::BarButtonItem() = default;

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(const QString& title, Style style, Action action) {
  auto item = std::make_shared<BarButtonItem>();
  item->title_ = title;
  item->style_ = style;
  item->action_ = std::move(action);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(const QImage& image, Style style, Action action) {
  auto item = std::make_shared<BarButtonItem>();
  item->image_ = image;
  item->style_ = style;
  item->action_ = std::move(action);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(SystemItem systemItem, Action action) {
  auto item = std::make_shared<BarButtonItem>();
  item->systemItem_ = systemItem;
  item->title_ = systemItemTitle(systemItem);
  item->action_ = std::move(action);
  return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
  auto item = std::make_shared<BarButtonItem>();
  item->customView_ = std::move(view);
  return item;
}

void BarButtonItem::setTitle(const QString& title) {
  title_ = title;
  refresh();
}
void BarButtonItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  refresh();
}
void BarButtonItem::setAccessibilityLabel(const QString& label) {
  accessibilityLabel_ = label;
  refresh();
}
void BarButtonItem::setTintColor(const QColor& color) {
  tint_ = color;
  refresh();
}

void BarButtonItem::setTitleTextAttributes(const Font& font, const QColor& color, unsigned state) {
  // Makes the button if need be, as font and colours are stored only there. Custom views and
  // spaces still have none afterwards, so the call does nothing for them.
  view();
  if (!button_) return;
  button_->titleLabel().setFont(font);
  button_->setTitleColor(color, state);
  // Keeps `refresh` from putting the tint back over this colour.
  if (state == StateNormal) titleColorSet_ = true;
}

std::shared_ptr<View> BarButtonItem::view() {
  if (customView_) return customView_;
  if (isSpace()) return nullptr;
  if (!button_) {
    button_ = std::make_shared<Button>();
    button_->titleLabel().setFont(Font::systemFont(style_ == Style::Done ? 17 : 16));
    // The item owns the button and the button owns this action, so a shared pointer to the item
    // would form a cycle.
    button_->addAction(TouchUpInside, [weak = weak_from_this()](Control&) {
      if (const auto item = weak.lock()) item->trigger();
    });
    refresh();
  }
  return button_;
}

void BarButtonItem::refresh() {
  if (!button_) return;
  button_->setTitle(title_);
  button_->setImage(image_);
  if (!titleColorSet_) button_->setTitleColor(tint_);
  QColor disabled = tint_;
  disabled.setAlphaF(0.35);
  button_->setTitleColor(disabled, StateDisabled);
  button_->setEnabled(enabled_);
  // The title fades through its disabled colour; a picture has no such colour, so the whole button
  // is faded instead.
  button_->setAlpha(enabled_ || image_.isNull() ? 1 : 0.35);
  button_->setAccessibilityLabel(accessibilityLabel_.isEmpty() ? title_ : accessibilityLabel_);
  button_->setIsAccessibilityElement(true);
}

// Checks `enabled_` itself, so a direct call on a disabled item does nothing either.
void BarButtonItem::trigger() {
  if (enabled_ && action_) action_(*this);
}

}  // namespace platform::ui
