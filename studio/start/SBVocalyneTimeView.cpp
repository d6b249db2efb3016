#include "studio/start/SBVocalyneTimeView.h"

#include "studio/common/SBAppColorExtensions.h"

using namespace platform::ui;

namespace {
constexpr double slideSeconds = 0.3;
constexpr double pickerBackgroundAlpha = 0.42;
}  // namespace

SBVocalyneTimeView::SBVocalyneTimeView()
    : timeTableView_(std::make_shared<TableView>()), timePickerView_(std::make_shared<PickerView>()) {
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  timeTableView_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  timeTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  timeTableView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  addSubview(timeTableView_);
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
  return QRectF(0, 0, bounds().width(), pickerFrame(pickerShown).top());
}

void SBVocalyneTimeView::layoutSubviews() {
  View::layoutSubviews();
  timeTableView_->setFrame(tableFrame(pickerShown_));
  timePickerView_->setFrame(pickerFrame(pickerShown_));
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
      [this, show](bool) {
        if (!show && !pickerShown_) timePickerView_->setHidden(true);
      });
}
