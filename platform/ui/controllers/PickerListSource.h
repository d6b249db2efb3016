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

  // A full-size table under a bar of `barHeight` points, with this source attached.
  std::shared_ptr<TableView> makeTable(const QRectF& bounds, double barHeight);

  int numberOfRows(TableView& tableView, int section) override;
  std::shared_ptr<TableViewCell> cellForRow(TableView& tableView, const IndexPath& indexPath) override;
  void didSelectRow(TableView& tableView, const IndexPath& indexPath) override;

 private:
  std::vector<Row> rows_;
  std::function<void(int row)> onSelect_;
};

}  // namespace platform::ui
