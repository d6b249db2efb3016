#pragma once

#include "platform/foundation/NotificationCenter.h"

namespace platform::ui {
class TableView;
class View;
}  // namespace platform::ui

// The account forms' room for the keyboard: while it covers part of a form's table,
// the table's bottom inset is that overlap plus 50 points, so every row can be
// scrolled above it; when it goes, the inset goes too. Main thread.
namespace SBKeyboardInset {
inline constexpr double extraSpace = 50;
// `view` is the form's root view, which holds `table`.
void keyboardDidShow(const platform::foundation::Notification& notification, const platform::ui::View& view,
                     platform::ui::TableView& table);
void keyboardWillHide(platform::ui::TableView& table);
}  // namespace SBKeyboardInset
