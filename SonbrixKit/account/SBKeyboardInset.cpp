/*
 * Adjusts only the bottom inset of a table as the keyboard comes and goes.
 */
#include "SonbrixKit/account/SBKeyboardInset.h"

#include "platform/ui/controllers/Keyboard.h"
#include "platform/ui/lists/TableView.h"

void SBKeyboardInset::keyboardDidShow(const platform::foundation::Notification& notification,
                                      const platform::ui::View& view, platform::ui::TableView& table) {
  // Starting from the current inset keeps the other three sides. An overlap of 216 points gives a
  // bottom of 266.
  QMarginsF inset = table.contentInset();
  inset.setBottom(platform::ui::Keyboard::coveredHeight(notification, view, table) + extraSpace);
  table.setContentInset(inset);
}

void SBKeyboardInset::keyboardWillHide(platform::ui::TableView& table) {
  QMarginsF inset = table.contentInset();
  inset.setBottom(0);
  table.setContentInset(inset);
}
