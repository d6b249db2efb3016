#pragma once

#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/QXPHAssetPhotoManager.h"
#include "studio/common/SBViewController.h"

#include <memory>

class SBPhotoLibraryAlbumViewController;

// The picker that opened the album list. Main thread.
class SBPhotoLibraryAlbumViewControllerDelegate {
 public:
  virtual ~SBPhotoLibraryAlbumViewControllerDelegate() = default;
  virtual void sbPhotoLibraryAlbumViewControllerDidCancel(SBPhotoLibraryAlbumViewController&) = 0;
  // Null for all items.
  virtual void sbPhotoLibraryAlbumViewControllerDidSelectCollection(
      SBPhotoLibraryAlbumViewController&, const QXPHAssetPhotoManager::Collection& collection) = 0;
};

// The album list's table with the message shown over it.
class SBPhotoLibraryAlbumView : public platform::ui::View {
 public:
  SBPhotoLibraryAlbumView();
  platform::ui::TableView& albumTableView() const { return *albumTableView_; }
  platform::ui::Label& infoLabel() const { return *infoLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::TableView> albumTableView_;
  std::shared_ptr<platform::ui::Label> infoLabel_;
};

// The albums to pick from: all items, the library's smart albums, the user's albums,
// each with its poster. Without full access to the library it lists nothing and says
// how to grant it. Follows changes of the library's albums. Main thread.
class SBPhotoLibraryAlbumViewController : public SBViewController,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate,
                                          public platform::photos::PhotoLibraryChangeObserver {
 public:
  enum Section { AllItemsSection = 0, SmartAlbumsSection = 1, UserAlbumsSection = 2 };
  static constexpr double rowHeight = 55;

  static std::shared_ptr<SBPhotoLibraryAlbumViewController> create();
  ~SBPhotoLibraryAlbumViewController() override;

  void setAlbumDelegate(SBPhotoLibraryAlbumViewControllerDelegate* delegate) { albumDelegate_ = delegate; }
  // Not owned: the grid's manager, which outlives the list.
  void setPhAssetLibraryManager(QXPHAssetPhotoManager* manager) { phAssetLibraryManager_ = manager; }
  SBPhotoLibraryAlbumView& albumView();

  void loadView() override;
  void viewWillAppear(bool animated) override;

  void showPrivacyLabel();
  void showEmptyLabel();
  void hideEmptyLabel();
  void didCancelAlbumMenu();

  int numberOfSections(platform::ui::TableView&) override { return 3; }
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath&) override { return rowHeight; }
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  void photoLibraryDidChange(const platform::photos::PhotoLibraryChange& change) override;

 private:
  SBPhotoLibraryAlbumViewController();
  static long collectionType(int section);

  SBPhotoLibraryAlbumViewControllerDelegate* albumDelegate_ = nullptr;
  QXPHAssetPhotoManager* phAssetLibraryManager_ = nullptr;
  std::shared_ptr<SBPhotoLibraryAlbumView> albumView_;
};
