#pragma once

#include "platform/ui/views/View.h"

#include <QDate>

#include <functional>

namespace platform::ui {
class Button;
class DatePicker;
}  // namespace platform::ui

// The birthday wheels of the sign-up forms with their Done button, sliding up from
// the bottom of the form. It opens one year before today (the latest date it
// offers; the earliest is 125 years back) and, when closed, says whether the date
// picked lies at least sixteen whole years back. Main thread only.
class SBBirthdayPicker : public platform::ui::View {
 public:
  static constexpr double panelHeight = 276;
  // Told when the picker closes: the date, and whether it is old enough.
  using Closed = std::function<void(const QDate& picked, bool oldEnough)>;

  SBBirthdayPicker();

  bool isOpen() const { return open_; }
  // Shows the wheels at the bottom of `host`'s bounds.
  void open(const QRectF& hostBounds);
  // Nothing when already closed.
  void close();
  void setOnClosed(Closed closed) { closed_ = std::move(closed); }

  platform::ui::DatePicker& datePicker() const { return *picker_; }
  platform::ui::Button& doneButton() const { return *done_; }

 private:
  std::shared_ptr<platform::ui::DatePicker> picker_;
  std::shared_ptr<platform::ui::Button> done_;
  Closed closed_;
  bool open_ = false;
};
