#pragma once

#include "platform/ui/controls/PickerView.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

#include <memory>

// The length picker's root view: the table of lengths, and the minutes/seconds
// picker that slides up from the bottom edge, the table shortening above it. On a
// window wider than tall there is no height for the tip below the lengths, so the
// tip stands beside them and the table shows the lengths only.
class SBVocalyneTimeView : public platform::ui::View {
 public:
  static constexpr double pickerHeight = 216;

  SBVocalyneTimeView();

  platform::ui::TableView& timeTableView() const { return *timeTableView_; }
  platform::ui::PickerView& timePickerView() const { return *timePickerView_; }
  // The tip beside the lengths, shown on a wide window only.
  platform::ui::Label& tipLabel() const { return *tipLabel_; }
  bool showsTipBeside() const { return tipBeside_; }
  // Slides the picker in (0.3 s) or out; hidden once it is out of sight.
  void showTimePicker(bool show);
  void layoutSubviews() override;

 private:
  QRectF pickerFrame(bool shown) const;
  QRectF tableFrame(bool pickerShown) const;

  std::shared_ptr<platform::ui::TableView> timeTableView_;
  std::shared_ptr<platform::ui::PickerView> timePickerView_;
  std::shared_ptr<platform::ui::Label> tipLabel_;
  bool pickerShown_ = false;
  bool tipBeside_ = false;
};
