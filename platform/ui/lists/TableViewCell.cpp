/*
 * Builds the subviews of a table row and places them. The image and both labels live in a content
 * view, while the accessory, the backgrounds and the editing control hang directly on the cell.
 * The view setters swap a subview and ask for layout; selection and highlight changes go through
 * one function that refreshes the row's look. Layout sizes the backgrounds, then fits the content
 * view between editing control and accessory, and last places image and labels in the width that
 * remains.
 */
#include "platform/ui/lists/TableViewCell.h"

#include "platform/ui/controls/Control.h"

#include <QPainter>

namespace platform::ui {

namespace {
constexpr double margin = 15;
constexpr double editingControlWidth = 38;
constexpr double editingControlDiameter = 22;

// The round control at the left of an editing row: a red bar to delete, a green cross to insert.
class EditingControl : public Control {
 public:
  explicit EditingControl(TableViewCell::EditingStyle style) : style_(style) {
    setAccessibilityLabel(style == TableViewCell::EditingStyle::Delete ? QStringLiteral("Delete")
                                                                       : QStringLiteral("Insert"));
  }

  void draw(QPainter& painter) const override {
    const bool deletes = style_ == TableViewCell::EditingStyle::Delete;
    // The circle is made at the origin and then shifted so that its centre meets the control's, as
    // the control is wider and usually taller than the circle.
    const QRectF circle(QPointF(0, 0), QSizeF(editingControlDiameter, editingControlDiameter));
    const QPointF centre = bounds().center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(deletes ? QColor(255, 59, 48) : QColor(76, 217, 100));
    painter.drawEllipse(circle.translated(centre - circle.center()));
    painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(centre - QPointF(6, 0), centre + QPointF(6, 0));
    if (!deletes) painter.drawLine(centre - QPointF(0, 6), centre + QPointF(0, 6));
    painter.restore();
  }

 private:
  TableViewCell::EditingStyle style_;
};
}  // namespace

TableViewCell::TableViewCell(Style style, const QString& reuseIdentifier)
    : View(QRectF(0, 0, 320, 44)),
      style_(style),
      reuseIdentifier_(reuseIdentifier),
      contentView_(std::make_shared<View>()),
      textLabel_(std::make_shared<Label>()),
      detailTextLabel_(std::make_shared<Label>()),
      imageView_(std::make_shared<ImageView>()) {
  setBackgroundColor(Qt::white);
  setIsAccessibilityElement(true);
  textLabel_->setFont(Font::systemFont(17));
  detailTextLabel_->setFont(Font::systemFont(12));
  detailTextLabel_->setTextColor(Qt::gray);
  addSubview(contentView_);
  contentView_->addSubview(imageView_);
  contentView_->addSubview(textLabel_);
  contentView_->addSubview(detailTextLabel_);
  auto selected = std::make_shared<View>();
  selected->setBackgroundColor(QColor(217, 217, 217));
  // This also refreshes the selection look, which uses the labels and the image view, so those
  // must exist by now. The new view starts hidden because the cell is neither selected nor
  // highlighted.
  setSelectedBackgroundView(selected);
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  if (accessoryView_) addSubview(accessoryView_);
  setNeedsLayout();
}

void TableViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  // Index 1 puts it just above the normal background and still behind the content; without a
  // background it goes to the very back.
  if (selectedBackgroundView_) insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
  showSelectionState();
  setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool) {
  selected_ = selected;
  showSelectionState();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  highlighted_ = highlighted;
  showSelectionState();
}

void TableViewCell::showSelectionState() {
  // Selected and highlighted share one look, so ending a press on a selected row leaves it shown.
  const bool shown = (selected_ || highlighted_) && selectionStyle_ != SelectionStyle::None;
  if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!shown);
  textLabel_->setHighlighted(shown);
  detailTextLabel_->setHighlighted(shown);
  imageView_->setHighlighted(shown);
}

void TableViewCell::setEditing(bool editing, EditingStyle style, std::function<void()> controlTapped, bool animated) {
  // Leaving editing overrides whatever style was passed, so no control can remain.
  if (!editing) style = EditingStyle::None;
  // The old control goes even when the style stays the same, because its tap action holds the
  // earlier callback.
  if (editingControl_) editingControl_->removeFromSuperview();
  editingControl_.reset();
  editing_ = editing;
  editingStyle_ = style;
  if (style != EditingStyle::None) {
    auto control = std::make_shared<EditingControl>(style);
    control->addAction(TouchUpInside, [controlTapped](Control&) {
      if (controlTapped) controlTapped();
    });
    editingControl_ = control;
    addSubview(editingControl_);
  }
  // Without animation the next layout pass moves the content; otherwise the frames are set inside
  // the animation block so that the change is animated.
  if (!animated) return setNeedsLayout();
  animate(0.3, [this] { placeContent(); });
}

void TableViewCell::placeContent() {
  const QRectF area = bounds();
  // In a 320 wide row with a delete control and a 20 wide accessory, content starts at 38, the
  // accessory at 320 - 15 - 20 = 285, and the content is 247 wide.
  const double left = editingStyle_ == EditingStyle::None ? 0 : editingControlWidth;
  if (editingControl_) editingControl_->setFrame({0, 0, editingControlWidth, area.height()});
  double right = area.width();
  if (accessoryView_) {
    const QSizeF size = accessoryView_->frame().size();
    accessoryView_->setFrame(
        {area.width() - margin - size.width(), (area.height() - size.height()) / 2, size.width(), size.height()});
    right = accessoryView_->frame().left();
  }
  contentView_->setFrame({left, 0, right - left, area.height()});
}

void TableViewCell::layoutSubviews() {
  const QRectF area = bounds();
  if (backgroundView_) backgroundView_->setFrame(area);
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(area);
  placeContent();
  const double right = contentView_->bounds().width();
  double x = margin;
  if (!imageView_->image().isNull()) {
    // Width and height are each capped at the row's height: a 60 by 30 image in a 44 high row gets
    // a 44 by 30 frame, and the text then starts at 15 + 44 + 15 = 74.
    const QSizeF size = QSizeF(imageView_->image().size()).boundedTo({area.height(), area.height()});
    imageView_->setFrame({x, (area.height() - size.height()) / 2, size.width(), size.height()});
    x += size.width() + margin;
  } else {
    imageView_->setFrame({});
  }
  // A row too narrow for its image and margins gives the labels zero width, not a negative one.
  const double width = qMax(0.0, right - x - margin);
  const bool hasDetail = style_ == Style::Subtitle && !detailTextLabel_->text().isEmpty();
  if (!hasDetail) {
    textLabel_->setFrame({x, 0, width, area.height()});
    detailTextLabel_->setFrame({});
    return;
  }
  const double titleHeight = textLabel_->sizeThatFits({width, 0}).height();
  const double detailHeight = detailTextLabel_->sizeThatFits({width, 0}).height();
  // Title and detail are centred as one block: heights of 20 and 14 in a 44 high row leave 5 above
  // and below.
  const double top = (area.height() - titleHeight - detailHeight) / 2;
  textLabel_->setFrame({x, top, width, titleHeight});
  detailTextLabel_->setFrame({x, top + titleHeight, width, detailHeight});
}

}  // namespace platform::ui
