#include "studio/start/SBVocalyneTimeView.h"

#include "studio/common/SBAppColorExtensions.h"

#include <algorithm>
#include <cmath>

using namespace platform::ui;

namespace {
constexpr double slideSeconds = 0.3;
constexpr double pickerBackgroundAlpha = 0.42;
// On a wide window: the share of the width the lengths take, and the tip's margin.
constexpr double listShareOfWidth = 0.55;
constexpr double tipMargin = 15;
}  // namespace

SBVocalyneTimeView::SBVocalyneTimeView()
    : timeTableView_(std::make_shared<TableView>()),
      timePickerView_(std::make_shared<PickerView>()),
      tipLabel_(std::make_shared<Label>()) {
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  timeTableView_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  timeTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  timeTableView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  addSubview(timeTableView_);
  tipLabel_->setNumberOfLines(0);
  tipLabel_->setHidden(true);
  addSubview(tipLabel_);
  timePickerView_->setHidden(true);
  timePickerView_->setShowsSelectionIndicator(true);
  QColor pickerBackground(Qt::black);
  pickerBackground.setAlphaF(pickerBackgroundAlpha);
  timePickerView_->setBackgroundColor(pickerBackground);
  addSubview(timePickerView_);
}

QRectF SBVocalyneTimeView::pickerFrame(bool shown) const {
  const double top = shown ? bounds().height() - pickerHeight : bounds().height();
  return QRectF(0, top, bounds().width(), pickerHeight);
}

QRectF SBVocalyneTimeView::tableFrame(bool pickerShown) const {
  const double width = tipBeside_ ? std::floor(bounds().width() * listShareOfWidth) : bounds().width();
  return QRectF(0, 0, width, pickerFrame(pickerShown).top());
}

void SBVocalyneTimeView::layoutSubviews() {
  View::layoutSubviews();
  if (const bool wide = bounds().width() > bounds().height(); wide != tipBeside_) {
    tipBeside_ = wide;
    tipLabel_->setHidden(!wide);
    // The table's tip row comes and goes with the orientation.
    timeTableView_->reloadData();
  }
  timeTableView_->setFrame(tableFrame(pickerShown_));
  timePickerView_->setFrame(pickerFrame(pickerShown_));
  // Level with the first length; the picker, when it slides up, stays below it.
  const double tipLeft = tableFrame(pickerShown_).right() + tipMargin;
  const double tipWidth = std::max(0.0, bounds().width() - tipLeft - tipMargin);
  tipLabel_->setFrame(QRectF(tipLeft, tipMargin, tipWidth, tipLabel_->sizeThatFits(QSizeF(tipWidth, 0)).height()));
}

void SBVocalyneTimeView::showTimePicker(bool show) {
  pickerShown_ = show;
  if (show) timePickerView_->setHidden(false);
  View::animate(
      slideSeconds,
      [this, show] {
        // The list ends where the picker begins: no row lies under the picker, which
        // matters on a wide window where the picker covers most of the height.
        timeTableView_->setFrame(tableFrame(show));
        timePickerView_->setFrame(pickerFrame(show));
      },
      // The screen may close while the picker slides.
      [weak = weak_from_this(), show](bool) {
        const auto self = std::static_pointer_cast<SBVocalyneTimeView>(weak.lock());
        if (self && !show && !self->pickerShown_) self->timePickerView_->setHidden(true);
      });
}
