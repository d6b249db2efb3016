/*
 * Declares an item that is one of four things: a titled button, a picture button, a space or a
 * wrapper for a custom view. The factory chosen settles which, and `view()` turns it into what is
 * shown.
 */
#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Font.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace platform::ui {

// A button of a navigation bar or toolbar, or the space between such buttons.
// The bar shows it through `button()`, which follows the item's state.
class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
 public:
  enum class Style { Plain, Done };
  enum class SystemItem { None, FlexibleSpace, FixedSpace, Refresh, Done, Cancel, Action };
  using Action = std::function<void(BarButtonItem& sender)>;

  static std::shared_ptr<BarButtonItem> withTitle(const QString& title, Style style, Action action);
  static std::shared_ptr<BarButtonItem> withImage(const QImage& image, Style style, Action action);
  // The action may be left out, which suits spaces.
  static std::shared_ptr<BarButtonItem> withSystemItem(SystemItem item, Action action = {});
  static std::shared_ptr<BarButtonItem> withCustomView(std::shared_ptr<View> view);

  // Public so that the factories can use `std::make_shared`; the button's tap action needs an item
  // owned by a shared pointer.
  BarButtonItem();

  const QString& title() const { return title_; }
  void setTitle(const QString& title);
  const QImage& image() const { return image_; }
  Style style() const { return style_; }
  SystemItem systemItem() const { return systemItem_; }
  bool isSpace() const { return systemItem_ == SystemItem::FlexibleSpace || systemItem_ == SystemItem::FixedSpace; }
  // 0: as wide as the content needs.
  double width() const { return width_; }
  // Only stores the value; the button isn't refreshed.
  void setWidth(double width) { width_ = width; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  // Can be replaced after the button is made, because a tap reads the action through `trigger`.
  void setAction(Action action) { action_ = std::move(action); }
  const QString& accessibilityLabel() const { return accessibilityLabel_; }
  void setAccessibilityLabel(const QString& label);
  void setTitleTextAttributes(const Font& font, const QColor& color, unsigned state = StateNormal);
  QColor tintColor() const { return tint_; }
  void setTintColor(const QColor& color);

  // The view the bar shows; null for spaces.
  std::shared_ptr<View> view();
  void trigger();

 private:
  void refresh();

  QString title_;
  QImage image_;
  Style style_ = Style::Plain;
  SystemItem systemItem_ = SystemItem::None;
  double width_ = 0;
  bool enabled_ = true;
  // Set once a normal title colour is given; from then on the tint no longer colours the enabled
  // title.
  bool titleColorSet_ = false;
  Action action_;
  QString accessibilityLabel_;
  QColor tint_ = Qt::white;
  // When set, `view()` returns it and no button is made.
  std::shared_ptr<View> customView_;
  // Null until `view()` first needs it, then kept, so the same button is returned each time.
  std::shared_ptr<Button> button_;
};

}  // namespace platform::ui
