#pragma once

#include "platform/ui/lists/IndexPath.h"
#include "platform/ui/lists/ListScrollView.h"
#include "platform/ui/lists/ListUpdate.h"
#include "platform/ui/lists/ReuseQueue.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/lists/TableViewRowAction.h"

#include <QHash>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform::ui {

class TableView;
class TableRowActionsView;

class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSections(TableView&) { return 1; }
  virtual int numberOfRows(TableView& tableView, int section) = 0;
  virtual std::shared_ptr<TableViewCell> cellForRow(TableView& tableView, const IndexPath& indexPath) = 0;
  // Whether the row takes part in editing (its editing control, swipe to delete).
  virtual bool canEditRow(TableView&, const IndexPath&) { return false; }
  // The person confirmed a delete, or tapped an insert control, of the row.
  virtual void commitEditingStyle(TableView&, TableViewCell::EditingStyle, const IndexPath&) {}
};

class TableViewDelegate : public ScrollViewDelegate {
 public:
  // A negative height means "the table's default".
  virtual double heightForRow(TableView&, const IndexPath&) { return -1; }
  virtual double heightForHeader(TableView&, int) { return -1; }
  virtual double heightForFooter(TableView&, int) { return -1; }
  virtual std::shared_ptr<View> viewForHeader(TableView&, int) { return nullptr; }
  virtual std::shared_ptr<View> viewForFooter(TableView&, int) { return nullptr; }
  virtual void didSelectRow(TableView&, const IndexPath&) {}
  virtual void didDeselectRow(TableView&, const IndexPath&) {}
  // A row's cell comes on screen, and leaves it again (scrolled away or reloaded).
  virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
  virtual void didEndDisplayingCell(TableView&, TableViewCell&, const IndexPath&) {}
  // The buttons a sideways swipe on the row uncovers; none: the row does not move.
  virtual std::vector<TableViewRowAction> editActionsForRow(TableView&, const IndexPath&) { return {}; }
  // The control an editable row shows while the table is editing.
  virtual TableViewCell::EditingStyle editingStyleForRow(TableView&, const IndexPath&) {
    return TableViewCell::EditingStyle::Delete;
  }
};

// A scrolling list of rows in sections. Only the rows on screen have cells; a
// cell that scrolls away goes back to the pool of its reuse identifier. Dragging
// a row to the left uncovers its row actions (for an editable row without actions
// of its own, "Delete"); choosing one runs it, and dragging the row back or
// touching anything else in the table covers them again.
//
// Rows change in updates: between `beginUpdates` and `endUpdates` (which nest)
// the changes are gathered and then shown at once, rows that stay moving to
// their new places and heights, deleted rows leaving and inserted rows coming
// with their animations. Deleted and reloaded places count before the update,
// inserted ones after it. Outside an update each change is an update of its own.
// When the data source's counts do not follow from the changes, the table logs
// it and loads everything again.
class TableView : public ListScrollView {
 public:
  enum class Style { Plain, Grouped };
  enum class ScrollPosition { None, Top, Middle, Bottom };
  enum class SeparatorStyle { None, SingleLine };
  using CellFactory = ReuseQueue<TableViewCell>::Factory;

  explicit TableView(const QRectF& frame = {}, Style style = Style::Plain);

  Style style() const { return style_; }
  TableViewDataSource* dataSource() const { return dataSource_; }
  void setDataSource(TableViewDataSource* dataSource) {
    dataSource_ = dataSource;
    reloadData();
  }
  TableViewDelegate* delegate() const { return delegate_; }
  void setDelegate(TableViewDelegate* delegate);

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height) {
    rowHeight_ = height;
    reloadData();
  }
  double sectionHeaderHeight() const { return headerHeight_; }
  void setSectionHeaderHeight(double height) {
    headerHeight_ = height;
    reloadData();
  }
  double sectionFooterHeight() const { return footerHeight_; }
  void setSectionFooterHeight(double height) {
    footerHeight_ = height;
    reloadData();
  }
  SeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(SeparatorStyle style) { separatorStyle_ = style; }
  QColor separatorColor() const { return separatorColor_; }
  void setSeparatorColor(const QColor& color) { separatorColor_ = color; }

  const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
  void setTableFooterView(std::shared_ptr<View> view);

  void registerCellClass(const QString& reuseIdentifier, CellFactory factory);
  // Registers `Cell` under its `cellReuseIdentifier`, made from the identifier alone.
  template <typename Cell>
  void registerCellClass() {
    registerCellClass(Cell::cellReuseIdentifier,
                      [](const QString& identifier) { return std::make_shared<Cell>(identifier); });
  }
  // A pooled cell, else a new one of the registered class, else null.
  std::shared_ptr<TableViewCell> dequeueReusableCell(const QString& reuseIdentifier);
  size_t reusePoolSize(const QString& reuseIdentifier) const;

  // Forgets every cell on screen and asks the data source again.
  void reloadData();
  void beginUpdates();
  void endUpdates();
  // An update of the changes `updates` makes; `completion` runs when its animations end.
  void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});
  void insertRows(const std::vector<IndexPath>& indexPaths, RowAnimation animation);
  void deleteRows(const std::vector<IndexPath>& indexPaths, RowAnimation animation);
  void reloadRows(const std::vector<IndexPath>& indexPaths, RowAnimation animation = RowAnimation::None);
  void insertSections(const std::vector<int>& sections, RowAnimation animation);
  void deleteSections(const std::vector<int>& sections, RowAnimation animation);
  void reloadSections(const std::vector<int>& sections, RowAnimation animation);

  // While editing, editable rows show their editing control: a delete control
  // uncovers "Delete" at the row's right, an insert control commits at once.
  bool isEditing() const { return editing_; }
  void setEditing(bool editing, bool animated);
  bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
  void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
  int numberOfSections() const { return int(sections_.size()); }
  int numberOfRows(int section) const;

  QRectF rectForRow(const IndexPath& indexPath) const;
  QRectF rectForSection(int section) const;
  std::optional<IndexPath> indexPathForRow(const QPointF& point) const;
  TableViewCell* cellForRow(const IndexPath& indexPath) const;
  std::vector<IndexPath> indexPathsForVisibleRows() const;
  void scrollToRow(const IndexPath& indexPath, ScrollPosition position, bool animated);

  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  void selectRow(const IndexPath& indexPath, bool animated, ScrollPosition position = ScrollPosition::None);
  void deselectRow(const IndexPath& indexPath, bool animated);

  // The row whose actions are uncovered; none when no row is swiped open.
  std::optional<IndexPath> indexPathForSwipedRow() const;
  void hideRowActions();

  void layoutSubviews() override;
  void draw(QPainter& painter) const override;
  void touchesBegan(const Touch& touch) override;
  void touchesMoved(const Touch& touch) override;
  void touchesEnded(const Touch& touch) override;
  void touchesCancelled(const Touch& touch) override;

 protected:
  std::optional<IndexPath> itemAt(const QPointF& point) const override { return indexPathForRow(point); }
  void highlightItem(const IndexPath& indexPath, bool highlighted) override;
  void tapItem(const IndexPath& indexPath) override;

 private:
  struct Section {
    double top = 0;
    double headerHeight = 0;
    std::vector<double> rowTops;
    std::vector<double> rowHeights;
    double footerHeight = 0;
    double bottom = 0;
    std::shared_ptr<View> header;
    std::shared_ptr<View> footer;
  };
  void computeGeometry();
  // Takes a row's cell off the screen, back to its pool.
  void enqueue(const IndexPath& indexPath, const std::shared_ptr<TableViewCell>& cell);
  void recycle(const std::shared_ptr<TableViewCell>& cell);
  // Adds the changes of `change` to the open update, or shows them at once.
  void update(const std::function<void(ListUpdate&)>& change);
  void applyUpdate(const ListUpdate& update, std::function<void(bool)> completion);
  void animateRowOut(const IndexPath& indexPath, const std::shared_ptr<TableViewCell>& cell, RowAnimation animation);
  void showEditingState(const IndexPath& indexPath, TableViewCell& cell, bool animated);
  void tapEditingControl(const IndexPath& indexPath);
  // The editable row's own "Delete" when its delegate offers no actions.
  std::vector<TableViewRowAction> rowActionsFor(const IndexPath& indexPath);
  void commitDelete(const IndexPath& indexPath);
  void layoutCells();
  double tableHeaderHeight() const;
  // Moves the swiped row's cell `offset` points sideways (0 to minus the actions' width).
  void setSwipeOffset(double offset);
  // Starts a swipe of `indexPath` when it has actions.
  bool beginSwipe(const IndexPath& indexPath);
  bool beginSwipe(const IndexPath& indexPath, std::vector<TableViewRowAction> actions);
  void endSwipe();

  Style style_;
  TableViewDataSource* dataSource_ = nullptr;
  TableViewDelegate* delegate_ = nullptr;
  double rowHeight_ = 44;
  double headerHeight_;
  double footerHeight_;
  SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
  QColor separatorColor_ = QColor(200, 199, 204);
  std::shared_ptr<View> tableHeaderView_;
  std::shared_ptr<View> tableFooterView_;
  ReuseQueue<TableViewCell> reuse_;
  std::vector<Section> sections_;
  bool geometryValid_ = false;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visibleCells_;
  std::optional<IndexPath> selected_;
  int updateDepth_ = 0;
  ListUpdate openUpdate_;
  std::vector<std::function<void(bool)>> openUpdateCompletions_;
  bool editing_ = false;
  bool allowsSelectionDuringEditing_ = false;

  // The sideways swipe of one row.
  std::shared_ptr<TableRowActionsView> rowActions_;
  std::optional<IndexPath> swipedRow_;
  double swipeOffset_ = 0;
  double swipeStartOffset_ = 0;
  bool swiping_ = false;
  // The touch that covered the actions again does nothing else.
  bool touchSwallowed_ = false;
  QPointF touchStart_;
  std::optional<IndexPath> touchRow_;
};

}  // namespace platform::ui
