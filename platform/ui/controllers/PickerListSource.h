#pragma once

#include "platform/ui/lists/TableView.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace platform::ui {

// The rows of a picker's list: a title and a detail line each, one section; a tap on
// a row hands its index to `onSelect`. Main thread; the table holds it unowned.
class PickerListSource : public TableViewDataSource, public TableViewDelegate {
 public:
  struct Row {
    QString title;
    QString detail;
  };

  void setRows(std::vector<Row> rows) { rows_ = std::move(rows); }
  const std::vector<Row>& rows() const { return rows_; }
  void setOnSelect(std::function<void(int row)> onSelect) { onSelect_ = std::move(onSelect); }

  // A picker's whole view: a black phone-size screen with a Cancel button, which
  // calls `onCancel`, in a bar above a table of these rows.
  std::shared_ptr<View> makePickerView(std::function<void()> onCancel);
  // The table of the view last made; null before one is made or once it is gone.
  std::shared_ptr<TableView> table() const { return table_.lock(); }

  int numberOfRows(TableView& tableView, int section) override;
  std::shared_ptr<TableViewCell> cellForRow(TableView& tableView, const IndexPath& indexPath) override;
  void didSelectRow(TableView& tableView, const IndexPath& indexPath) override;

 private:
  std::vector<Row> rows_;
  std::function<void(int row)> onSelect_;
  std::weak_ptr<TableView> table_;
};

}  // namespace platform::ui
