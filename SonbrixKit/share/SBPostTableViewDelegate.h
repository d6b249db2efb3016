#pragma once

#include <memory>

namespace platform::ui {
class TableView;
class TableViewCell;
}  // namespace platform::ui

// The rows a composer screen adds below its caption, counted from 0.
class SBPostTableViewDelegate {
 public:
  virtual ~SBPostTableViewDelegate() = default;
  virtual int numberOfRows() = 0;
  virtual std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView, int row) = 0;
  virtual void didSelectRow(int row) = 0;
};
