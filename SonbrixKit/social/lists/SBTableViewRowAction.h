#pragma once

#include "platform/ui/lists/TableViewRowAction.h"

#include <QColor>
#include <QImage>

// A swiped row's button that shows a picture instead of its title: the title's length
// only sets the button's width (blank ideographic spaces stand in for it), and the
// picture is drawn near the top of a background of the row's height. The title colour
// is taken for symmetry with the platform's actions and never drawn.
class SBTableViewRowAction {
 public:
  using Style = platform::ui::TableViewRowAction::Style;
  using Handler = platform::ui::TableViewRowAction::Handler;

  static platform::ui::TableViewRowAction rowAction(Style style, const QString& title, const QColor& backgroundColor,
                                                    const QImage& image, quint64 cellHeight, Handler handler);
  static platform::ui::TableViewRowAction rowAction(Style style, const QString& title, const QColor& titleColor,
                                                    const QColor& backgroundColor, const QImage& image,
                                                    quint64 cellHeight, Handler handler);
  static platform::ui::TableViewRowAction rowAction(Style style, const QString& title, const QColor& backgroundColor,
                                                    const QImage& image, quint64 cellHeight, bool fittedWidth,
                                                    Handler handler);
  // `fittedWidth` makes the button narrower for the same title.
  static platform::ui::TableViewRowAction rowAction(Style style, const QString& title, const QColor& titleColor,
                                                    const QColor& backgroundColor, const QImage& image,
                                                    quint64 cellHeight, bool fittedWidth, Handler handler);
};
