#pragma once

#include "SonbrixKit/social/lists/SBBaseAdapter.h"
#include "SonbrixKit/social/lists/SBPreviewManager.h"
#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "platform/ui/lists/TableView.h"

#include <map>
#include <memory>
#include <vector>

class SBTableViewAdapter;

namespace platform::ui {
class ActivityIndicatorView;
class ContextMenuInteraction;
class EmptyStateView;
class RefreshControl;
}  // namespace platform::ui

class SBTableViewAdapterDelegate {
 public:
  virtual ~SBTableViewAdapterDelegate() = default;
  virtual void sbTableViewAdapterDidFinishLoad(SBTableViewAdapter&) {}
  virtual void sbTableViewAdapterDidRequestRefresh(SBTableViewAdapter&) {}
  virtual void sbTableViewAdapterDidFinishScrolling(SBTableViewAdapter&) {}
  virtual void sbTableViewAdapterWillBeginScrolling(SBTableViewAdapter&) {}
  // The context menu of a press on a row at `point` (the table's coordinates); none
  // shows no menu.
  virtual std::optional<platform::ui::ContextMenuConfiguration> sbTableViewAdapterDidRequestPreviewAtPoint(
      SBTableViewAdapter&, const QPointF& point) {
    (void)point;
    return std::nullopt;
  }
};

// Shows a data source in a table view: one cell per item of the class the
// configuration names, pages loaded as the user scrolls past the end, a reload from
// the start on refresh, deleted items dropped, the empty list's placeholder, and the
// item's select command run on a tap, and a press on a row asks the delegate for its
// context menu. Row heights are measured once per row until the rows change. Main
// thread only; the table view must outlive the adapter.
class SBTableViewAdapter : public SBBaseAdapter,
                           public SBPreviewManagerDelegate,
                           public platform::ui::TableViewDataSource,
                           public platform::ui::TableViewDelegate {
 public:
  SBTableViewAdapter(std::shared_ptr<SBAdapterConfiguration> configuration,
                     std::shared_ptr<platform::ui::TableView> tableView);
  ~SBTableViewAdapter() override;

  // Asks for the first page, once.
  void load();
  bool alreadyLoaded() const { return loaded_; }
  // A user's pull: reloads from the start and scrolls to the top.
  void refresh(platform::ui::RefreshControl& sender);
  // A reload from the start that shows the refresh control while it runs.
  void forceTableRefresh();
  void scrollTo(const QVariant& item);
  std::vector<platform::ui::IndexPath> visibleIndexPaths() const;
  void reloadCellForModel(const QVariant& item);
  platform::ui::TableViewCell* cellForModelToDisplay(const QVariant& item) const;
  platform::ui::TableViewCell* cellForLocation(const QPointF& point) const override;
  void willRotate() override;
  void viewDidDisappear() override;

  platform::ui::RefreshControl& refreshTableControl() const { return *refreshControl_; }
  // The empty list's placeholder, shown once a page leaves the list empty; null before.
  platform::ui::EmptyStateView* emptyStateView() const { return emptyState_.get(); }
  std::weak_ptr<SBTableViewAdapterDelegate> tableAdapterDelegate;

  int numberOfSections(platform::ui::TableView&) override;
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath& indexPath) override;
  double heightForHeader(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView&, int section) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView&) override;
  void scrollViewDidEndDragging(platform::ui::ScrollView&, bool willDecelerate) override;

 private:
  void bindDataSource();
  void showEmptyStateIfEmpty();
  // Reloads from the start, then drops the heights, ends `control`, reloads the table
  // and scrolls to the top, whether the reload worked or not.
  void reloadEnding(platform::ui::RefreshControl& control);
  void reload();
  SBAdapterCellClass cellClassFor(const QVariant& item);

  std::shared_ptr<platform::ui::TableView> tableView_;
  std::shared_ptr<platform::ui::RefreshControl> refreshControl_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> footerSpinner_;
  std::shared_ptr<platform::ui::EmptyStateView> emptyState_;
  std::shared_ptr<platform::ui::ContextMenuInteraction> contextMenu_;
  std::map<platform::ui::IndexPath, double> heightCache_;
  bool loaded_ = false;
};
