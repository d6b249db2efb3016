/*
 * Declares the access page as a table screen that is its own data source and delegate, with one
 * section and a fixed set of rows. The Row values serve both as table positions and as the
 * argument of the static isAllowed and setAllowed, which work without a screen.
 */
#pragma once

#include "platform/ui/lists/TableView.h"
#include "studio/common/SBViewController.h"

#include <memory>

namespace platform::ui {
class Switch;
}

// The information screen's access page: one switch each for the camera, the
// microphone and the photo library, showing and changing what the person answered
// when the program asked.
class SBAppAccessSettingsController : public SBViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate {
 public:
  static inline const QString cellIdentifier = QStringLiteral("SBAppAccessSettingsCell");
  // The order is the order on the page; rowCount stays last, so that it equals the number of rows
  // before it, here 3.
  enum Row { CameraRow, MicrophoneRow, PhotoLibraryRow, rowCount };

  static std::shared_ptr<SBAppAccessSettingsController> create();

  // Valid only once loadView has run; before that the pointer is null.
  platform::ui::TableView& tableView() const { return *tableView_; }

  void loadView() override;
  void viewWillAppear(bool animated) override;

  int numberOfSections(platform::ui::TableView&) override { return 1; }
  int numberOfRows(platform::ui::TableView&, int) override { return rowCount; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath&) override { return 48; }

  static bool isAllowed(Row row);
  static void setAllowed(Row row, bool allowed);

 private:
  SBAppAccessSettingsController();

  std::shared_ptr<platform::ui::TableView> tableView_;
};
