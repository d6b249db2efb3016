/*
 * Fills the view with one table: the constructor adds it, and each layout pass resizes it and
 * clears its content inset.
 */
#include "SonbrixKit/people/SBUserEditProfileView.h"

#include "platform/ui/lists/TableView.h"

using namespace platform::ui;

SBUserEditProfileView::SBUserEditProfileView() : table_(std::make_shared<TableView>()) {
  setBackgroundColor(Qt::transparent);
  table_->setBackgroundColor(Qt::transparent);
  table_->setSeparatorStyle(TableView::SeparatorStyle::None);
  addSubview(table_);
}

void SBUserEditProfileView::layoutSubviews() {
  table_->setFrame(bounds());
  table_->setContentInset({});
}
