/*
 * Supplies a picker's table with rows and builds the screen around it. `makePickerView()` makes
 * this object the table's data source and delegate, so it must outlive the table's use of it. Taps
 * on a row go to the select callback, taps on Cancel to the function given when the view was made.
 */
#include "platform/ui/controllers/PickerListSource.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"

namespace platform::ui {

namespace {
const QString pickerListCellIdentifier = QStringLiteral("PickerListRow");
constexpr double pickerListBarHeight = 48;
}  // namespace

std::shared_ptr<View> PickerListSource::makePickerView(std::function<void()> onCancel) {
  auto root = std::make_shared<View>(QRectF(0, 0, 375, 667));
  root->setBackgroundColor(Qt::black);
  auto cancelButton = std::make_shared<Button>(Button::Type::System, QRectF(8, 8, 96, 32));
  cancelButton->setTitle(foundation::Localization::localizedString(QStringLiteral("Cancel")));
  cancelButton->setTitleColor(Qt::white);
  // `onCancel` is called unchecked, so it must hold a function; an empty one throws when the
  // button is tapped.
  cancelButton->addAction(TouchUpInside, [onCancel = std::move(onCancel)](Control&) { onCancel(); });
  root->addSubview(cancelButton);

  const QRectF bounds = root->bounds();
  auto table = std::make_shared<TableView>(
      QRectF(bounds.x(), bounds.y() + pickerListBarHeight, bounds.width(), bounds.height() - pickerListBarHeight));
  table->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  table->registerCellClass(pickerListCellIdentifier, [](const QString& identifier) {
    return std::make_shared<TableViewCell>(TableViewCell::Style::Subtitle, identifier);
  });
  table->setDelegate(this);
  table->setDataSource(this);
  // Kept as a weak reference, so the view hierarchy alone decides how long the table lives.
  table_ = table;
  root->addSubview(table);
  return root;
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
  // Replacing the rows does not reload the table, so a tap can carry an index from an older,
  // longer list; such a tap is dropped.
  if (onSelect_ && indexPath.row >= 0 && size_t(indexPath.row) < rows_.size()) onSelect_(indexPath.row);
}

}  // namespace platform::ui
