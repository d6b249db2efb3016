#pragma once

#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/View.h"

#include <memory>

class SBAppPermissionView;

// The post screen's root view: the post table over the container of the embedded
// share grid, the mention suggestions laid over the table, and the photo-library
// permission sheet. After a post the grid's container grows over the whole view.
class SBAppPostShareView : public platform::ui::View {
 public:
  static constexpr double sheetSeconds = 0.2;
  static constexpr double mentionListHeight = 150;

  SBAppPostShareView();

  platform::ui::TableView& postTableView() const { return *postTableView_; }
  platform::ui::TableView& mentionTableView() const { return *mentionTableView_; }
  SBAppPermissionView& permissionView() const { return *permissionView_; }
  platform::ui::View& shareOptionContainerView() const { return *shareOptionContainerView_; }

  bool isGridEnlarged() const { return gridEnlarged_; }
  void setGridEnlarged(bool enlarged);
  // Shows or hides the permission sheet over the table and the grid, which take no
  // touches while it is up; a second show or hide does nothing.
  void showPhotoPermissionView(bool show, bool animated);
  bool isPermissionViewShown() const;
  void showMentionsSearch(bool show);
  bool isMentionListShown() const;

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::TableView> postTableView_;
  std::shared_ptr<platform::ui::TableView> mentionTableView_;
  std::shared_ptr<SBAppPermissionView> permissionView_;
  std::shared_ptr<platform::ui::View> shareOptionContainerView_;
  bool gridEnlarged_ = false;
};
