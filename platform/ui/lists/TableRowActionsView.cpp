/*
 * Builds one button per row action and lays the buttons out from left to right. The constructor
 * adds them in the order of the actions, and layoutSubviews relies on that order to match subviews
 * with actions by index. Widths come from buttonWidth both for the layout and for totalWidth, so
 * the space a row opens equals the space the buttons fill.
 */
#include "platform/ui/lists/TableRowActionsView.h"

#include "platform/ui/controls/Control.h"
#include "platform/ui/views/Font.h"

#include <QFontMetricsF>
#include <QPainter>

namespace platform::ui {

namespace {
constexpr double titleSize = 18;
constexpr double titlePadding = 30;

Font titleFont() { return Font::systemFont(titleSize); }

double buttonWidth(const TableViewRowAction& action) {
  return QFontMetricsF(titleFont().qfont()).horizontalAdvance(action.title) + titlePadding;
}

// An action without a brush of its own: red for the default style, grey otherwise.
QBrush brushOf(const TableViewRowAction& action) {
  if (action.background.style() != Qt::NoBrush) return action.background;
  return action.style == TableViewRowAction::Style::Default ? QColor(255, 59, 48) : QColor(199, 199, 204);
}

class ActionButton : public Control {
 public:
  explicit ActionButton(const TableViewRowAction& action) : brush_(brushOf(action)), title_(action.title) {
    // A title of nothing but blanks gives an empty label, though the blanks still count towards
    // the button's width.
    setAccessibilityLabel(action.title.trimmed().isEmpty() ? QString() : action.title);
  }

  void draw(QPainter& painter) const override {
    painter.save();
    // A picture brush is tiled from this origin, so the pattern starts at the button's own corner.
    painter.setBrushOrigin(0, 0);
    painter.fillRect(bounds(), brush_);
    painter.setPen(Qt::white);
    painter.setFont(titleFont().qfont());
    painter.drawText(bounds(), Qt::AlignCenter, title_);
    painter.restore();
  }
  QString displayedText() const override { return title_; }

 private:
  QBrush brush_;
  QString title_;
};
}  // namespace

TableRowActionsView::TableRowActionsView(std::vector<TableViewRowAction> actions, Chosen chosen)
    : actions_(std::move(actions)) {
  setClipsToBounds(true);
  // Goes through the member, as the parameter has been moved from by now.
  for (const TableViewRowAction& action : actions_) {
    auto button = std::make_shared<ActionButton>(action);
    button->addAction(TouchUpInside, [chosen, action](Control&) { chosen(action); });
    addSubview(button);
  }
}

double TableRowActionsView::totalWidth() const {
  double width = 0;
  for (const TableViewRowAction& action : actions_) width += buttonWidth(action);
  return width;
}

void TableRowActionsView::layoutSubviews() {
  View::layoutSubviews();
  double x = 0;
  for (size_t i = 0; i < actions_.size(); ++i) {
    const double width = buttonWidth(actions_[i]);
    // Titles 50 and 70 wide give widths of 80 and 100, placed at 0 and 80, with a total of 180.
    subviews()[i]->setFrame({x, 0, width, bounds().height()});
    x += width;
  }
}

}  // namespace platform::ui
