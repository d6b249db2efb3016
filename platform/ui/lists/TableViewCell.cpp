#include "platform/ui/lists/TableViewCell.h"

namespace platform::ui {

namespace {
constexpr double margin = 15;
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
  const bool shown = (selected_ || highlighted_) && selectionStyle_ != SelectionStyle::None;
  if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!shown);
  textLabel_->setHighlighted(shown);
  detailTextLabel_->setHighlighted(shown);
  imageView_->setHighlighted(shown);
}

void TableViewCell::layoutSubviews() {
  const QRectF area = bounds();
  if (backgroundView_) backgroundView_->setFrame(area);
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(area);
  double right = area.width();
  if (accessoryView_) {
    const QSizeF size = accessoryView_->frame().size();
    accessoryView_->setFrame(
        {area.width() - margin - size.width(), (area.height() - size.height()) / 2, size.width(), size.height()});
    right = accessoryView_->frame().left();
  }
  contentView_->setFrame({0, 0, right, area.height()});
  double x = margin;
  if (!imageView_->image().isNull()) {
    const QSizeF size = QSizeF(imageView_->image().size()).boundedTo({area.height(), area.height()});
    imageView_->setFrame({x, (area.height() - size.height()) / 2, size.width(), size.height()});
    x += size.width() + margin;
  } else {
    imageView_->setFrame({});
  }
  const double width = qMax(0.0, right - x - margin);
  const bool hasDetail = style_ == Style::Subtitle && !detailTextLabel_->text().isEmpty();
  if (!hasDetail) {
    textLabel_->setFrame({x, 0, width, area.height()});
    detailTextLabel_->setFrame({});
    return;
  }
  const double titleHeight = textLabel_->sizeThatFits({width, 0}).height();
  const double detailHeight = detailTextLabel_->sizeThatFits({width, 0}).height();
  const double top = (area.height() - titleHeight - detailHeight) / 2;
  textLabel_->setFrame({x, top, width, titleHeight});
  detailTextLabel_->setFrame({x, top + titleHeight, width, detailHeight});
}

}  // namespace platform::ui
