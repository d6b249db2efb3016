/*
 * Fills the view with the settings table and keeps the table's bottom content inset equal to the
 * window's safe area.
 */
#include "studio/recording/SBVocalyneInputView.h"

#include "platform/ui/views/Window.h"
#include "studio/common/SBAppColorExtensions.h"

using namespace platform::ui;

SBVocalyneInputView::SBVocalyneInputView() : inputTableView_(std::make_shared<TableView>()) {
  addSubview(inputTableView_);
  setBackgroundColor(sbAppDarkControlBackgroundColor());
  inputTableView_->setBackgroundColor(sbAppDarkControlBackgroundColor());
  inputTableView_->setShowsVerticalScrollIndicator(false);
  inputTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
}

void SBVocalyneInputView::layoutSubviews() {
  View::layoutSubviews();
  inputTableView_->setFrame(bounds());
  // Outside a window there is no safe area to read, so the bottom inset is 0 until a layout pass
  // inside one.
  const double bottomInset = window() ? window()->safeAreaInsets().bottom() : 0;
  QMarginsF inset = inputTableView_->contentInset();
  inset.setBottom(bottomInset);
  inputTableView_->setContentInset(inset);
}
