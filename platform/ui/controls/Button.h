/*
 * Declares a button as tables of values per state plus two subviews that show the entries in
 * force. Keys are ControlState flags joined with or, so a combination such as selected and
 * disabled (6) can have its own value.
 */
#pragma once

#include "platform/ui/controls/Control.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QHash>

namespace platform::ui {

// A control with a title and an image per state; a state without its own value
// shows the normal one.
class Button : public Control {
 public:
  enum class Type { Custom, System };

  explicit Button(Type type = Type::Custom, const QRectF& frame = {});

  Type buttonType() const { return type_; }

  void setTitle(const QString& title, unsigned state = StateNormal);
  QString titleForState(unsigned state) const;
  void setTitleColor(const QColor& color, unsigned state = StateNormal);
  QColor titleColorForState(unsigned state) const;
  void setImage(const QImage& image, unsigned state = StateNormal);
  QImage imageForState(unsigned state) const;
  void setBackgroundImage(const QImage& image, unsigned state = StateNormal);
  QImage backgroundImageForState(unsigned state) const;

  QString currentTitle() const { return titleForState(state()); }
  // Text and colour set straight on the label last only until the next refresh(), which writes
  // both from the tables; the font is left alone.
  Label& titleLabel() const { return *titleLabel_; }
  ImageView& imageView() const { return *imageView_; }

  void setEnabled(bool enabled) override;
  void setSelected(bool selected) override;
  void setHighlighted(bool highlighted) override;

  void layoutSubviews() override;
  QSizeF intrinsicContentSize() const override;
  void draw(QPainter& painter) const override;
  QString displayedText() const override { return currentTitle(); }

 private:
  // The body is in the .cpp, so only code there can instantiate it.
  template <typename T>
  T valueForState(const QHash<unsigned, T>& values, unsigned state) const;
  // Must follow a change to the state, titles, colours or images, since the subviews keep what
  // they were last given.
  void refresh();

  Type type_;
  QHash<unsigned, QString> titles_;
  QHash<unsigned, QColor> titleColors_;
  QHash<unsigned, QImage> images_;
  QHash<unsigned, QImage> backgroundImages_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<ImageView> imageView_;
};

}  // namespace platform::ui
