#include "platform/ui/controllers/PickerListSource.h"

#include "platform/ui/views/Label.h"

namespace platform::ui {

namespace {
const QString pickerListCellIdentifier = QStringLiteral("PickerListRow");
}  // namespace

std::shared_ptr<TableView> PickerListSource::makeTable(const QRectF& bounds, double barHeight) {
  auto table = std::make_shared<TableView>(
      QRectF(bounds.x(), bounds.y() + barHeight, bounds.width(), bounds.height() - barHeight));
  table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  table->registerCellClass(pickerListCellIdentifier, [](const QString& identifier) {
    return std::make_shared<TableViewCell>(TableViewCell::Style::Subtitle, identifier);
  });
  table->setDelegate(this);
  table->setDataSource(this);
  return table;
}

int PickerListSource::numberOfRows(TableView&, int) { return int(rows_.size()); }

std::shared_ptr<TableViewCell> PickerListSource::cellForRow(TableView& tableView, const IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell(pickerListCellIdentifier);
  const Row& row = rows_.at(size_t(indexPath.row));
  cell->textLabel().setText(row.title);
  cell->detailTextLabel().setText(row.detail);
  return cell;
}

void PickerListSource::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (onSelect_ && indexPath.row >= 0 && size_t(indexPath.row) < rows_.size()) onSelect_(indexPath.row);
}

}  // namespace platform::ui
