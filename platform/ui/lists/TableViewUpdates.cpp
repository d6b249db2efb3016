// Row updates and editing of the table view.
#include "platform/ui/Logging.h"
#include "platform/ui/lists/TableRowActionsView.h"
#include "platform/ui/lists/TableView.h"

namespace platform::ui {

namespace {
constexpr double rowAnimationDuration = 0.3;

// Where a row slides to as it leaves, or from as it comes (none: it only fades).
QPointF slideOffset(RowAnimation animation, const QRectF& row) {
  switch (animation) {
    case RowAnimation::Left:
      return {-row.width(), 0};
    case RowAnimation::Right:
      return {row.width(), 0};
    default:
      return {};
  }
}
}  // namespace

void TableView::beginUpdates() { ++updateDepth_; }

void TableView::endUpdates() {
  // An end without a begin is ignored, and only the outermost end goes on to show the changes.
  if (updateDepth_ == 0 || --updateDepth_ > 0) return;
  // Changes and completions are moved out before they are applied, since applying calls the data
  // source and delegate; an update started from there gathers into an empty one.
  const ListUpdate update = std::exchange(openUpdate_, {});
  auto completions = std::exchange(openUpdateCompletions_, {});
  applyUpdate(update, [completions](bool finished) {
    for (const auto& completion : completions) completion(finished);
  });
}

void TableView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
  beginUpdates();
  // Completions of nested batches collect here too, and all run together once the outermost update
  // has ended.
  if (completion) openUpdateCompletions_.push_back(std::move(completion));
  if (updates) updates();
  endUpdates();
}

void TableView::update(const std::function<void(ListUpdate&)>& change) {
  // Called alone, this takes the depth from 0 to 1 and back, so the change shows at once; inside
  // an open update it goes from 1 to 2 and back, and the change only joins the others.
  beginUpdates();
  change(openUpdate_);
  endUpdates();
}

void TableView::insertRows(const std::vector<IndexPath>& indexPaths, RowAnimation animation) {
  update([&](ListUpdate& u) {
    // A place named twice in one update keeps the last animation given.
    for (const IndexPath& indexPath : indexPaths) u.insertedRows[indexPath] = animation;
  });
}

void TableView::deleteRows(const std::vector<IndexPath>& indexPaths, RowAnimation animation) {
  update([&](ListUpdate& u) {
    for (const IndexPath& indexPath : indexPaths) u.deletedRows[indexPath] = animation;
  });
}

void TableView::reloadRows(const std::vector<IndexPath>& indexPaths, RowAnimation animation) {
  update([&](ListUpdate& u) {
    for (const IndexPath& indexPath : indexPaths) u.reloadedRows[indexPath] = animation;
  });
}

void TableView::insertSections(const std::vector<int>& sections, RowAnimation animation) {
  update([&](ListUpdate& u) {
    for (int section : sections) u.insertedSections[section] = animation;
  });
}

void TableView::deleteSections(const std::vector<int>& sections, RowAnimation animation) {
  update([&](ListUpdate& u) {
    for (int section : sections) u.deletedSections[section] = animation;
  });
}

void TableView::reloadSections(const std::vector<int>& sections, RowAnimation animation) {
  update([&](ListUpdate& u) {
    for (int section : sections) u.reloadedSections[section] = animation;
  });
}

void TableView::applyUpdate(const ListUpdate& update, std::function<void(bool)> completion) {
  // The swiped row is remembered by its index path, which the update may renumber, so its actions
  // are covered first.
  hideRowActions();
  clearPressedItem();
  // Nothing was laid out yet: the next layout asks the data source anyway.
  if (sections_.empty() && visibleCells_.empty()) {
    geometryValid_ = false;
    setNeedsLayout();
    if (completion) completion(true);
    return;
  }
  // The old counts come from the cached sections and the new ones from the data source, which must
  // therefore have changed its rows before the update ends. With 3 rows, one deleted and two
  // inserted, it has to report 4.
  std::vector<int> before;
  for (const Section& section : sections_) before.push_back(int(section.rowHeights.size()));
  std::vector<int> after;
  const int sectionCount = dataSource_ ? dataSource_->numberOfSections(*this) : 0;
  for (int s = 0; s < sectionCount; ++s) after.push_back(dataSource_->numberOfRows(*this, s));
  const auto mapping = update.map(before, after);
  if (!mapping) {
    qCWarning(lcLayout) << "table update does not match the data source's rows; loading them all again";
    reloadData();
    // The completion still runs after a full reload, so callers waiting on it are not left
    // hanging.
    if (completion) completion(true);
    return;
  }

  // Both maps are keyed by the new index path. If row 0 of three 44 high rows is deleted, the cell
  // of row 1 is kept under row 0 together with its old frame at y = 44.
  std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
  std::map<IndexPath, QRectF> shownAt;
  for (const auto& [indexPath, cell] : visibleCells_) {
    const auto to = mapping->keptRows.find(indexPath);
    if (to == mapping->keptRows.end()) {
      animateRowOut(indexPath, cell, update.leaving(indexPath).value_or(RowAnimation::None));
      continue;
    }
    kept.emplace(to->second, cell);
    shownAt.emplace(to->second, cell->frame());
  }
  visibleCells_ = std::move(kept);
  if (selected_) {
    // The selection follows its row to the new index path and is dropped when the row is not kept.
    const auto to = mapping->keptRows.find(*selected_);
    selected_ = to == mapping->keptRows.end() ? std::nullopt : std::optional(to->second);
  }
  // The cells had to be filed under their new index paths before this. Geometry is rebuilt ahead
  // of the cell layout, whose frames the loop below reads as destinations.
  geometryValid_ = false;
  computeGeometry();
  layoutCells();

  // Each cell starts where it was (or, coming in, faded and aside) and goes to its place.
  std::vector<std::pair<TableViewCell*, QRectF>> moves;
  std::vector<TableViewCell*> arrivals;
  for (const auto& [indexPath, cell] : visibleCells_) {
    const QRectF place = cell->frame();
    if (const auto from = shownAt.find(indexPath); from != shownAt.end()) {
      if (from->second == place) continue;
      cell->setFrame(from->second);
      moves.emplace_back(cell.get(), place);
    } else if (const auto animation = mapping->arriving(indexPath); animation && *animation != RowAnimation::None) {
      // With `Right`, a 320 wide row starts 320 points to the right and transparent. New cells
      // without an animation skip this and simply appear in place.
      cell->setAlpha(0);
      cell->setFrame(place.translated(slideOffset(*animation, place)));
      moves.emplace_back(cell.get(), place);
      arrivals.push_back(cell.get());
    }
  }
  // The block captures local lists by reference, so it has to run before `animate` returns. The
  // call is made even with nothing to move, as it also takes over the completion.
  View::animate(
      rowAnimationDuration,
      [&] {
        for (const auto& [cell, place] : moves) cell->setFrame(place);
        for (TableViewCell* cell : arrivals) cell->setAlpha(1);
      },
      std::move(completion));
}

// Tells the delegate at once, then recycles the cell either immediately or after its animation.
// Until then the cell is not in the pool, so it cannot be handed out for another row while still
// fading.
void TableView::animateRowOut(const IndexPath& indexPath, const std::shared_ptr<TableViewCell>& cell,
                              RowAnimation animation) {
  if (delegate_) delegate_->didEndDisplayingCell(*this, *cell, indexPath);
  if (animation == RowAnimation::None) return recycle(cell);
  // A leaving row must not take taps; `recycle` turns interaction back on.
  cell->setUserInteractionEnabled(false);
  const QRectF gone = cell->frame().translated(slideOffset(animation, cell->frame()));
  // The table may be gone when the animation ends, so it is held weakly, while the completion
  // keeps the cell itself alive.
  const std::weak_ptr<View> table = weak_from_this();
  View::animate(
      rowAnimationDuration,
      [&] {
        cell->setAlpha(0);
        cell->setFrame(gone);
      },
      [table, cell](bool) {
        if (auto self = table.lock()) static_cast<TableView&>(*self).recycle(cell);
      });
}

// Undoes what a row's life may have left on the cell, such as the transparency of a fade, disabled
// touches, selection and the editing control, so that the next row starts from a neutral one.
void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
  cell->removeFromSuperview();
  cell->setAlpha(1);
  cell->setUserInteractionEnabled(true);
  cell->setSelected(false, false);
  cell->setHighlighted(false, false);
  cell->setEditing(false, TableViewCell::EditingStyle::None, {}, false);
  reuse_.enqueue(cell);
}

// ---------------------------------------------------------------------------------
// Editing.

void TableView::setEditing(bool editing, bool animated) {
  if (editing_ == editing) return;
  editing_ = editing;
  hideRowActions();
  for (const auto& [indexPath, cell] : visibleCells_) showEditingState(indexPath, *cell, animated);
}

void TableView::showEditingState(const IndexPath& indexPath, TableViewCell& cell, bool animated) {
  const bool editable = editing_ && dataSource_ && dataSource_->canEditRow(*this, indexPath);
  using Style = TableViewCell::EditingStyle;
  const Style style = !editable   ? Style::None
                      : delegate_ ? delegate_->editingStyleForRow(*this, indexPath)
                                  : Style::Delete;
  // Both values count: a row that cannot be edited in an editing table is editing with style
  // `None`. When neither differs, the existing control is left alone.
  if (cell.isEditing() == editing_ && cell.editingStyle() == style) return;
  // The control finds its row when tapped: the row may have moved since.
  const std::weak_ptr<View> weakCell = cell.weak_from_this();
  // The callback ends up owned by the cell's own control, so a strong pointer to the cell would
  // keep it alive forever.
  cell.setEditing(
      editing_, style,
      [this, weakCell] {
        const auto shown = weakCell.lock();
        for (const auto& [row, visible] : visibleCells_) {
          if (visible == shown) return tapEditingControl(row);
        }
      },
      animated);
}

void TableView::tapEditingControl(const IndexPath& indexPath) {
  TableViewCell* cell = cellForRow(indexPath);
  if (!cell || !dataSource_) return;
  if (cell->editingStyle() == TableViewCell::EditingStyle::Insert) {
    return dataSource_->commitEditingStyle(*this, TableViewCell::EditingStyle::Insert, indexPath);
  }
  // A second tap on the delete control covers the actions again.
  if (swipedRow_ == indexPath) return hideRowActions();
  // Opens the row in one step to the full width of its actions, where a drag would uncover them
  // gradually.
  if (beginSwipe(indexPath, rowActionsFor(indexPath))) setSwipeOffset(-rowActions_->totalWidth());
}

// Actions from the delegate win, even for a row that cannot be edited. Otherwise an editable row
// gets "Delete", unless the delegate gives it another editing style, as with an insert row, which
// gets none.
std::vector<TableViewRowAction> TableView::rowActionsFor(const IndexPath& indexPath) {
  auto actions = delegate_ ? delegate_->editActionsForRow(*this, indexPath) : std::vector<TableViewRowAction>{};
  if (!actions.empty() || !dataSource_ || !dataSource_->canEditRow(*this, indexPath)) return actions;
  if (delegate_ && delegate_->editingStyleForRow(*this, indexPath) != TableViewCell::EditingStyle::Delete) return {};
  return {{TableViewRowAction::Style::Default,
           QStringLiteral("Delete"),
           {},
           [this](const TableViewRowAction&, const IndexPath& row) { commitDelete(row); }}};
}

// Changes no rows itself: the data source removes its item and reports that through `deleteRows`
// or a reload.
void TableView::commitDelete(const IndexPath& indexPath) {
  if (dataSource_) dataSource_->commitEditingStyle(*this, TableViewCell::EditingStyle::Delete, indexPath);
}

}  // namespace platform::ui
