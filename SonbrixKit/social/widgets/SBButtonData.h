#pragma once

#include <QColor>
#include <QString>

namespace platform::ui {
class Button;
}

// How a view model wants one button of its screen to look. `configure` applies the
// title, colours, interaction and border; `imageName` and `tintColor` are read by the
// screens that use them.
class SBButtonData {
 public:
  SBButtonData();

  // Without a title colour the border colour is cleared too.
  void configure(platform::ui::Button& button) const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  QString title() const { return title_; }
  void setTitle(const QString& title) { title_ = title; }
  QColor titleColor() const { return titleColor_; }
  void setTitleColor(const QColor& color) { titleColor_ = color; }
  QString imageName() const { return imageName_; }
  void setImageName(const QString& name) { imageName_ = name; }
  QColor backgroundColor() const { return backgroundColor_; }
  void setBackgroundColor(const QColor& color) { backgroundColor_ = color; }
  QColor tintColor() const { return tintColor_; }
  void setTintColor(const QColor& color) { tintColor_ = color; }
  double cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(double radius) { cornerRadius_ = radius; }
  double borderWidth() const { return borderWidth_; }
  void setBorderWidth(double width) { borderWidth_ = width; }

 private:
  bool enabled_ = true;
  QString title_;
  QColor titleColor_;
  QString imageName_;
  QColor backgroundColor_ = Qt::transparent;
  QColor tintColor_;
  double cornerRadius_ = 0;
  double borderWidth_ = 0;
};
