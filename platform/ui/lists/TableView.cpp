/*
 * Shows the rows of a data source as cells, holding cells just for the rows on screen. reloadData
 * drops cells and section data and asks for a layout; computeGeometry then asks for counts and
 * heights and stores row positions, and layoutCells recycles cells that scrolled away before it
 * fetches new ones. Taps end in selectRow and a delegate call. A sideways drag opens row actions
 * beneath a cell instead of scrolling, and the touch methods decide between swipe, scroll and tap,
 * sharing swiping_, swipedRow_ and rowActions_.
 */
#include "platform/ui/lists/TableView.h"

#include "platform/ui/gestures/GestureThresholds.h"
#include "platform/ui/lists/TableRowActionsView.h"

#include <QPainter>

#include <cmath>

namespace platform::ui {

TableView::TableView(const QRectF& frame, Style style)
    : ListScrollView(frame),
      style_(style),
      headerHeight_(style == Style::Grouped ? 18 : 0),
      footerHeight_(style == Style::Grouped ? 18 : 0) {
  setBackgroundColor(style == Style::Grouped ? QColor(239, 239, 244) : QColor(Qt::white));
}

void TableView::setDelegate(TableViewDelegate* delegate) {
  delegate_ = delegate;
  // The same object hears the scroll events. The reload follows because heights, section headers
  // and footers come from the delegate.
  setScrollDelegate(delegate);
  reloadData();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
  tableHeaderView_ = std::move(view);
  if (tableHeaderView_) addSubview(tableHeaderView_);
  reloadData();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooterView_) tableFooterView_->removeFromSuperview();
  tableFooterView_ = std::move(view);
  if (tableFooterView_) addSubview(tableFooterView_);
  reloadData();
}

void TableView::registerCellClass(const QString& reuseIdentifier, CellFactory factory) {
  reuse_.registerClass(reuseIdentifier, std::move(factory));
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const QString& reuseIdentifier) {
  return reuse_.dequeue(reuseIdentifier);
}

size_t TableView::reusePoolSize(const QString& reuseIdentifier) const { return reuse_.size(reuseIdentifier); }

void TableView::enqueue(const IndexPath& indexPath, const std::shared_ptr<TableViewCell>& cell) {
  // The delegate hears of the cell while it still has its content, before it goes back for reuse.
  if (delegate_) delegate_->didEndDisplayingCell(*this, *cell, indexPath);
  recycle(cell);
}

void TableView::reloadData() {
  // Comes first, since closing an open row looks up its cell and its rect, both of which are
  // dropped below.
  hideRowActions();
  for (const auto& [indexPath, cell] : visibleCells_) enqueue(indexPath, cell);
  visibleCells_.clear();
  for (const Section& section : sections_) {
    for (const auto& view : {section.header, section.footer}) {
      if (view) view->removeFromSuperview();
    }
  }
  sections_.clear();
  selected_.reset();
  clearPressedItem();
  // Makes the next layout ask the data source again; until then the section table is empty and row
  // lookups find nothing.
  geometryValid_ = false;
  setNeedsLayout();
}

int TableView::numberOfRows(int section) const {
  return section >= 0 && section < numberOfSections() ? int(sections_[section].rowHeights.size()) : 0;
}

double TableView::tableHeaderHeight() const { return tableHeaderView_ ? tableHeaderView_->frame().height() : 0; }

void TableView::computeGeometry() {
  if (geometryValid_) return;
  // Set before the data source and delegate are asked, so a nested call from one of them returns
  // at once instead of starting over.
  geometryValid_ = true;
  for (const Section& section : sections_) {
    for (const auto& view : {section.header, section.footer}) {
      // Views of the old sections must leave the table before their owners go, or they would stay
      // on screen with nothing to place them.
      if (view) view->removeFromSuperview();
    }
  }
  sections_.clear();
  double y = tableHeaderHeight();
  const int sectionCount = dataSource_ ? dataSource_->numberOfSections(*this) : 0;
  // A negative height asks for the table's default, while zero is taken as a real height. Without
  // a delegate, -1 selects the default.
  auto heightOr = [](double asked, double fallback) { return asked >= 0 ? asked : fallback; };
  for (int s = 0; s < sectionCount; ++s) {
    Section section;
    section.top = y;
    section.header = delegate_ ? delegate_->viewForHeader(*this, s) : nullptr;
    section.headerHeight = heightOr(delegate_ ? delegate_->heightForHeader(*this, s) : -1, headerHeight_);
    y += section.headerHeight;
    const int rows = dataSource_->numberOfRows(*this, s);
    for (int r = 0; r < rows; ++r) {
      const double height = heightOr(delegate_ ? delegate_->heightForRow(*this, {s, r}) : -1, rowHeight_);
      section.rowTops.push_back(y);
      section.rowHeights.push_back(height);
      y += height;
    }
    section.footer = delegate_ ? delegate_->viewForFooter(*this, s) : nullptr;
    section.footerHeight = heightOr(delegate_ ? delegate_->heightForFooter(*this, s) : -1, footerHeight_);
    y += section.footerHeight;
    // A section starting at 0 with a header and footer of 18 and two rows of 44 has rows at 18 and
    // 62, its footer at 106 and its bottom at 124, where the next section starts.
    section.bottom = y;
    for (const auto& view : {section.header, section.footer}) {
      if (view) addSubview(view);
    }
    sections_.push_back(std::move(section));
  }
  if (tableFooterView_) {
    tableFooterView_->setFrame({0, y, bounds().width(), tableFooterView_->frame().height()});
    y += tableFooterView_->frame().height();
  }
  if (tableHeaderView_) tableHeaderView_->setFrame({0, 0, bounds().width(), tableHeaderHeight()});
  // The content is as wide as the view, so without side insets there is no room to scroll
  // sideways.
  setContentSize({bounds().width(), y});
}

QRectF TableView::rectForRow(const IndexPath& indexPath) const {
  if (indexPath.section < 0 || indexPath.section >= numberOfSections()) return {};
  const Section& section = sections_[indexPath.section];
  // An unknown row gives a null rect, which intersects nothing: layoutCells thereby recycles a
  // cell whose row is gone, and scrollToRow does nothing.
  if (indexPath.row < 0 || indexPath.row >= int(section.rowTops.size())) return {};
  return {0, section.rowTops[indexPath.row], bounds().width(), section.rowHeights[indexPath.row]};
}

QRectF TableView::rectForSection(int section) const {
  if (section < 0 || section >= numberOfSections()) return {};
  return {0, sections_[section].top, bounds().width(), sections_[section].bottom - sections_[section].top};
}

std::optional<IndexPath> TableView::indexPathForRow(const QPointF& point) const {
  for (int s = 0; s < numberOfSections(); ++s) {
    for (int r = 0; r < numberOfRows(s); ++r) {
      // Both edges count as inside, so a point exactly on the border of two rows belongs to the
      // upper one.
      if (rectForRow({s, r}).contains(point)) return IndexPath{s, r};
    }
  }
  return std::nullopt;
}

TableViewCell* TableView::cellForRow(const IndexPath& indexPath) const {
  // Rows off screen have no entry, so callers must expect null.
  const auto it = visibleCells_.find(indexPath);
  return it == visibleCells_.end() ? nullptr : it->second.get();
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() const {
  std::vector<IndexPath> rows;
  for (const auto& [indexPath, cell] : visibleCells_) rows.push_back(indexPath);
  return rows;
}

void TableView::layoutSubviews() {
  // Cells are placed from the stored row positions, so these must be up to date first.
  computeGeometry();
  layoutCells();
}

void TableView::layoutCells() {
  const QRectF shown = bounds();
  // Cells that left the screen go back to the pool before new ones are asked for, so the data
  // source can reuse them in the same pass.
  for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
    if (rectForRow(it->first).intersects(shown)) {
      ++it;
    } else {
      enqueue(it->first, it->second);
      it = visibleCells_.erase(it);
    }
  }
  for (int s = 0; s < numberOfSections(); ++s) {
    Section& section = sections_[s];
    if (section.header) section.header->setFrame({0, section.top, shown.width(), section.headerHeight});
    if (section.footer) {
      section.footer->setFrame({0, section.bottom - section.footerHeight, shown.width(), section.footerHeight});
    }
    // Whole sections off screen are skipped without looking at their rows; their header and footer
    // have been placed already.
    if (section.bottom < shown.top() || section.top > shown.bottom()) continue;
    for (int r = 0; r < numberOfRows(s); ++r) {
      const IndexPath indexPath{s, r};
      const QRectF rect = rectForRow(indexPath);
      if (!rect.intersects(shown) || visibleCells_.count(indexPath)) continue;
      auto cell = dataSource_->cellForRow(*this, indexPath);
      // A row without a cell stays blank and is asked for again at the next layout.
      if (!cell) continue;
      cell->setFrame(rect);
      // A reused cell may carry the state of another row, so selection and editing are set afresh,
      // without animation.
      cell->setSelected(selected_ == indexPath, false);
      showEditingState(indexPath, *cell, false);
      if (delegate_) delegate_->willDisplayCell(*this, *cell, indexPath);
      // Index 0 puts the cell behind the other subviews, such as section headers and footers.
      insertSubview(cell, 0);
      visibleCells_.emplace(indexPath, std::move(cell));
    }
  }
  // A swiped row keeps its place aside while it stays on screen.
  if (swipedRow_ && !visibleCells_.count(*swipedRow_)) hideRowActions();
  for (const auto& [indexPath, cell] : visibleCells_) {
    // Kept cells follow changed positions or widths here, and the swiped one keeps its shift,
    // which would otherwise be lost at the next layout.
    const QRectF frame = rectForRow(indexPath).translated(indexPath == swipedRow_ ? swipeOffset_ : 0, 0);
    if (cell->frame() != frame) cell->setFrame(frame);
  }
}

void TableView::draw(QPainter& painter) const {
  if (separatorStyle_ == SeparatorStyle::None) return;
  const QPen pen(separatorColor_, 0.5);
  for (const auto& [indexPath, cell] : visibleCells_) {
    // Uses the row's own rect and not the cell's frame, so the line stays in place while a cell is
    // swiped aside.
    const QRectF rect = rectForRow(indexPath);
    painter.setPen(pen);
    painter.drawLine(QPointF(15, rect.bottom()), QPointF(rect.right(), rect.bottom()));
  }
}

void TableView::scrollToRow(const IndexPath& indexPath, ScrollPosition position, bool animated) {
  // The row positions may be out of date after a reload, and the target depends on them.
  layoutIfNeeded();
  const QRectF rect = rectForRow(indexPath);
  if (rect.isNull()) return;
  double y = contentOffset().y();
  switch (position) {
    case ScrollPosition::Top:
      y = rect.top();
      break;
    case ScrollPosition::Middle:
      y = rect.center().y() - bounds().height() / 2;
      break;
    case ScrollPosition::Bottom:
      y = rect.bottom() - bounds().height();
      break;
    case ScrollPosition::None:
      // Moves no further than needed: in a view 400 high at offset 0, a row from 500 to 544 gives
      // 144, while a fully visible row changes nothing. A row taller than the view ends up aligned
      // at its bottom.
      if (rect.top() < y) y = rect.top();
      if (rect.bottom() > y + bounds().height()) y = rect.bottom() - bounds().height();
      break;
  }
  setContentOffset(clampedOffset({contentOffset().x(), y}), animated);
  layoutIfNeeded();
}

void TableView::selectRow(const IndexPath& indexPath, bool animated, ScrollPosition position) {
  if (selected_ && *selected_ != indexPath) deselectRow(*selected_, animated);
  // Kept even when the row has no cell yet; layoutCells marks the cell selected when it appears.
  // The delegate is not told here, only by tapItem.
  selected_ = indexPath;
  if (TableViewCell* cell = cellForRow(indexPath)) cell->setSelected(true, animated);
  if (position != ScrollPosition::None) scrollToRow(indexPath, position, animated);
}

void TableView::deselectRow(const IndexPath& indexPath, bool animated) {
  if (TableViewCell* cell = cellForRow(indexPath)) cell->setSelected(false, animated);
  // Deselecting some other row leaves the current selection alone.
  if (selected_ == indexPath) selected_.reset();
}

void TableView::highlightItem(const IndexPath& indexPath, bool highlighted) {
  if (TableViewCell* cell = cellForRow(indexPath)) cell->setHighlighted(highlighted, false);
}

void TableView::tapItem(const IndexPath& indexPath) {
  if (editing_ && !allowsSelectionDuringEditing_) return;
  // Selection comes before the delegate call, so the delegate can deselect the row again from
  // within it.
  selectRow(indexPath, false);
  if (delegate_) delegate_->didSelectRow(*this, indexPath);
}

// ---------------------------------------------------------------------------------
// Row actions.

std::optional<IndexPath> TableView::indexPathForSwipedRow() const { return rowActions_ ? swipedRow_ : std::nullopt; }

bool TableView::beginSwipe(const IndexPath& indexPath) {
  // An open row keeps its actions and offset, so a new drag carries on from where it rests.
  if (rowActions_ && swipedRow_ == indexPath) return true;
  return beginSwipe(indexPath, rowActionsFor(indexPath));
}

bool TableView::beginSwipe(const IndexPath& indexPath, std::vector<TableViewRowAction> actions) {
  hideRowActions();
  // Checked after closing the old row, so a failed attempt still leaves no row open.
  if (actions.empty() || !cellForRow(indexPath)) return false;
  rowActions_ = std::make_shared<TableRowActionsView>(std::move(actions), [this, indexPath](const auto& action) {
    hideRowActions();
    if (action.handler) action.handler(action, indexPath);
  });
  swipedRow_ = indexPath;
  swipeOffset_ = 0;
  addSubview(rowActions_);
  // The cell must lie above the buttons, which it uncovers as it slides aside.
  bringSubviewToFront(*cellForRow(indexPath));
  return true;
}

void TableView::setSwipeOffset(double offset) {
  const double width = rowActions_->totalWidth();
  // The row moves only to the left and no further than its buttons reach: with a width of 160,
  // -200 becomes -160 and 20 becomes 0. Needs an open row, as rowActions_ and swipedRow_ are read
  // unchecked.
  swipeOffset_ = std::clamp(offset, -width, 0.0);
  const QRectF row = rectForRow(*swipedRow_);
  if (TableViewCell* cell = cellForRow(*swipedRow_)) cell->setFrame(row.translated(swipeOffset_, 0));
  // The buttons stay at the right edge; just the cell above them moves.
  rowActions_->setFrame({row.right() - width, row.top(), width, row.height()});
}

// Let go past half the actions' width, the row stays open; else it closes.
void TableView::endSwipe() {
  swiping_ = false;
  if (!rowActions_) return;
  const double width = rowActions_->totalWidth();
  // Offsets are negative: with a width of 160, letting go at -80 opens the row fully, and at -79
  // closes it.
  if (swipeOffset_ <= -width / 2) {
    setSwipeOffset(-width);
  } else {
    hideRowActions();
  }
}

void TableView::hideRowActions() {
  // Cleared even when no row is open. As closing a row ends its swipe too, swiping_ is never left
  // set without the rowActions_ that setSwipeOffset needs.
  swiping_ = false;
  if (!rowActions_) return;
  // The cell goes back to its place while swipedRow_ still names it.
  if (TableViewCell* cell = cellForRow(*swipedRow_)) cell->setFrame(rectForRow(*swipedRow_));
  rowActions_->removeFromSuperview();
  rowActions_.reset();
  swipedRow_.reset();
  swipeOffset_ = 0;
}

void TableView::touchesBegan(const Touch& touch) {
  touchStart_ = touch.locationInWindow;
  touchRow_ = indexPathForRow(touch.locationIn(*this));
  swiping_ = false;
  touchSwallowed_ = false;
  if (rowActions_) {
    // Skipped
    swipeStartOffset_ = swipeOffset_;
    // Only the open row itself may be dragged back; any other touch just covers it.
    if (touchRow_ != swipedRow_) {
      hideRowActions();
      // The base class never saw this touch begin, so touchesMoved and touchesEnded keep the rest
      // of it away from scrolling and selection.
      touchSwallowed_ = true;
      return;
    }
  } else {
    swipeStartOffset_ = 0;
  }
  ListScrollView::touchesBegan(touch);
}

void TableView::touchesMoved(const Touch& touch) {
  if (touchSwallowed_) return;
  const QPointF moved = touch.locationInWindow - touchStart_;
  // The move must pass the threshold and go further across than down, so a slanted move of 12
  // across and 15 down is left to scrolling.
  const bool sideways = std::abs(moved.x()) >= gesture::panThreshold && std::abs(moved.x()) > std::abs(moved.y());
  // beginSwipe stands last because it closes an open row and builds the buttons; the cheaper tests
  // keep it from running during a scroll. A row without actions falls through to normal scrolling.
  if (!swiping_ && !hasDragged() && sideways && touchRow_ && beginSwipe(*touchRow_)) {
    swiping_ = true;
    // The press must not go on to count as a tap once the row is being swiped.
    cancelPress();
  }
  if (swiping_) return setSwipeOffset(swipeStartOffset_ + moved.x());
  ListScrollView::touchesMoved(touch);
}

void TableView::touchesEnded(const Touch& touch) {
  // Reads and clears the flag in one step, so the next touch starts fresh.
  if (std::exchange(touchSwallowed_, false)) return;
  if (!swiping_) {
    // A tap on the open row itself covers its actions without selecting it.
    if (rowActions_) {
      cancelPress();
      hideRowActions();
    }
    return ListScrollView::touchesEnded(touch);
  }
  endSwipe();
  // Goes past ListScrollView straight to the scroll handling, as a finished swipe is no tap.
  ScrollView::touchesEnded(touch);
}

void TableView::touchesCancelled(const Touch& touch) {
  touchSwallowed_ = false;
  // A cancelled swipe settles like a finished one, open or closed by how far it came.
  if (swiping_) endSwipe();
  ListScrollView::touchesCancelled(touch);
}

}  // namespace platform::ui
