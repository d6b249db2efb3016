#pragma once

#include "platform/ui/lists/TableView.h"

#include <memory>

// The root view of the input and output settings: the settings table on a dark
// background, scrolling its last rows clear of the bottom safe area. The output
// route is the desktop's to choose, so no route button shows. Main thread only.
class SBVocalyneInputView : public platform::ui::View {
 public:
  SBVocalyneInputView();

  void layoutSubviews() override;

  platform::ui::TableView& inputTableView() const { return *inputTableView_; }

 private:
  std::shared_ptr<platform::ui::TableView> inputTableView_;
};
