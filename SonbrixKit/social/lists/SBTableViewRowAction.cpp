/*
 * Builds a platform row action whose title is only blanks and whose background brush carries the
 * picture. The shorter overloads fill in a white title colour, the plain width or both, and
 * forward to the last one. That one measures the blank title to get the button's width, then has
 * `background` paint the colour and picture for that width and the row's height.
 */
#include "SonbrixKit/social/lists/SBTableViewRowAction.h"

#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/Font.h"

#include <QFontMetricsF>
#include <QPainter>

#include <limits>

using platform::ui::TableViewRowAction;

namespace {
// Width of the blank title per character of the real one.
constexpr float fittedFactor = 0.4f;
constexpr float plainFactor = 0.6565656f;
constexpr double titlePadding = 30;
// Rows taller than this leave a little more room above the picture.
constexpr quint64 tallRow = 63;

// The image covers three times the button's width and height, while the picture is centred on the
// first `width` points only. For a width of 100, a row of 60 and a scale of 2, it is 300 by 180
// points, or 600 by 360 pixels, with the picture centred at x = 50.
QImage background(double width, quint64 cellHeight, const QColor& color, const QImage& image) {
  const double scale = platform::ui::DeviceScreen::main().scale;
  const QSizeF points(width * 3, double(cellHeight) * 3);
  QImage drawn((points * scale).toSize(), QImage::Format_RGB32);
  drawn.setDevicePixelRatio(scale);
  drawn.fill(color);
  QPainter painter(&drawn);
  // Pixels divided by the picture's own ratio give points, the unit the painter works in once
  // `drawn` has its device pixel ratio.
  const QSizeF imageSize = QSizeF(image.size()) / image.devicePixelRatio();
  // A picture 24 points high starts at 12 + 2 + 2 = 16 in a row of 60, and at 17 in a row of 80.
  const double top = imageSize.height() / 2 + 2 + (cellHeight > tallRow ? 3 : 2);
  painter.drawImage(QPointF(width / 2 - imageSize.width() / 2, top), image);
  return drawn;
}
}  // namespace

TableViewRowAction SBTableViewRowAction::rowAction(Style style, const QString& title, const QColor& backgroundColor,
                                                   const QImage& image, quint64 cellHeight, Handler handler) {
  return rowAction(style, title, Qt::white, backgroundColor, image, cellHeight, false, std::move(handler));
}

TableViewRowAction SBTableViewRowAction::rowAction(Style style, const QString& title, const QColor& titleColor,
                                                   const QColor& backgroundColor, const QImage& image,
                                                   quint64 cellHeight, Handler handler) {
  return rowAction(style, title, titleColor, backgroundColor, image, cellHeight, false, std::move(handler));
}

TableViewRowAction SBTableViewRowAction::rowAction(Style style, const QString& title, const QColor& backgroundColor,
                                                   const QImage& image, quint64 cellHeight, bool fittedWidth,
                                                   Handler handler) {
  return rowAction(style, title, Qt::white, backgroundColor, image, cellHeight, fittedWidth, std::move(handler));
}

TableViewRowAction SBTableViewRowAction::rowAction(Style style, const QString& title, const QColor&,
                                                   const QColor& backgroundColor, const QImage& image,
                                                   quint64 cellHeight, bool fittedWidth, Handler handler) {
  const float factor = fittedWidth ? fittedFactor : plainFactor;
  // The product is cut down to a whole number: a title of 6 characters gives 3 blanks at the plain
  // factor (3.94) and 2 at the fitted one (2.4).
  const QString blank(int(factor * float(title.size())), QChar(0x3000));
  const QFontMetricsF metrics(platform::ui::Font::systemFont(18).qfont());
  const double width =
      metrics.boundingRect(QRectF(0, 0, std::numeric_limits<float>::max(), double(cellHeight)), 0, blank).width() +
      titlePadding;
  return {style, blank, QBrush(background(width, cellHeight, backgroundColor, image)), std::move(handler)};
}
