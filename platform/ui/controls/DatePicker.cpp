/*
 * Runs a three-wheel date picker by acting as its own data source and delegate. A turned wheel
 * arrives in didSelectRow, which builds a new date and hands it to setDate; that clamps it,
 * reloads the rows and moves the wheels to match. The limit setters take the same path.
 */
#include "platform/ui/controls/DatePicker.h"

#include <QLocale>

#include <algorithm>

namespace platform::ui {

DatePicker::DatePicker(const QRectF& frame) : PickerView(frame) {
  setDataSource(this);
  setDelegate(this);
  setShowsSelectionIndicator(true);
  reloadAllComponents();
  showDate();
}

void DatePicker::setDate(const QDate& date) {
  // std::clamp needs minimum_ to be no later than maximum_.
  date_ = std::clamp(date, minimum_, maximum_);
  reloadAllComponents();
  showDate();
}

void DatePicker::setMinimumDate(const QDate& date) {
  minimum_ = date;
  setDate(date_);
}

void DatePicker::setMaximumDate(const QDate& date) {
  maximum_ = date;
  setDate(date_);
}

int DatePicker::numberOfRows(PickerView&, int component) {
  switch (component) {
    case Month:
      return 12;
    case Day:
      return date_.daysInMonth();
    default:
      // Both end years count: 1900 to 2100 gives 201 rows.
      return maximum_.year() - minimum_.year() + 1;
  }
}

AttributedString DatePicker::attributedTitle(PickerView&, int row, int component) {
  QString title;
  switch (component) {
    case Month:
      title = QLocale().monthName(row + 1);
      break;
    case Day:
      title = QString::number(row + 1);
      break;
    default:
      title = QString::number(minimum_.year() + row);
  }
  return AttributedString(title, Font::systemFont(20), Qt::black);
}

void DatePicker::didSelectRow(PickerView&, int row, int component) {
  int year = date_.year(), month = date_.month(), day = date_.day();
  if (component == Month) month = row + 1;
  if (component == Day) day = row + 1;
  if (component == Year) year = minimum_.year() + row;
  // Keeps the date valid when the new month is shorter: January 31 turned to February becomes the
  // 28th or 29th.
  day = std::min(day, QDate(year, month, 1).daysInMonth());
  setDate(QDate(year, month, day));
  // Comes after the clamp, so the listener gets the date that was kept.
  if (onChange_) onChange_(date_);
}

void DatePicker::showDate() {
  selectRow(date_.month() - 1, Month, false);
  selectRow(date_.day() - 1, Day, false);
  selectRow(date_.year() - minimum_.year(), Year, false);
}

}  // namespace platform::ui
