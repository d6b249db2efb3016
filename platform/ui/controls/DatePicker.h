#pragma once

#include "platform/ui/controls/PickerView.h"

#include <QDate>

#include <functional>

namespace platform::ui {

// A date on three wheels: month, day and year, kept between a minimum and a maximum
// date. Turning a wheel past either end moves the date back inside. Main thread only.
class DatePicker : public PickerView, private PickerViewDataSource, private PickerViewDelegate {
 public:
  explicit DatePicker(const QRectF& frame = {});

  QDate date() const { return date_; }
  void setDate(const QDate& date);
  QDate minimumDate() const { return minimum_; }
  void setMinimumDate(const QDate& date);
  QDate maximumDate() const { return maximum_; }
  void setMaximumDate(const QDate& date);
  // Told of each date the user turns to.
  void setOnChange(std::function<void(const QDate& date)> onChange) { onChange_ = std::move(onChange); }

 private:
  enum Component { Month, Day, Year };
  int numberOfComponents(PickerView&) override { return 3; }
  int numberOfRows(PickerView&, int component) override;
  AttributedString attributedTitle(PickerView&, int row, int component) override;
  void didSelectRow(PickerView&, int row, int component) override;
  void showDate();

  QDate date_ = QDate::currentDate();
  QDate minimum_{1900, 1, 1};
  QDate maximum_{2100, 12, 31};
  std::function<void(const QDate& date)> onChange_;
};

}  // namespace platform::ui
