/*
 * Declares a screen that is the data source and delegate of its own table, so the fixed section
 * count and row height here and the cells built in the source file have to agree. Instances come
 * from create, as the constructor is private, and the table exists once loadView has run.
 */
#pragma once

#include "platform/ui/lists/TableView.h"
#include "studio/common/SBViewController.h"

#include <QImage>
#include <QUrl>

#include <memory>

// The T-shirt screen: three models, each opening its product page in the store.
class SBAppSettingAmazonController : public SBViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  static inline const QString cellIdentifier = QStringLiteral("SBAppSettingsAmazonCellID");

  static std::shared_ptr<SBAppSettingAmazonController> create();

  const QImage& backgroundBlurImage() const { return backgroundBlurImage_; }
  // Read at the first viewWillAppear, so it has to be set before then to have an effect.
  void setBackgroundBlurImage(const QImage& image) { backgroundBlurImage_ = image; }
  // Dereferences the table without a check: call it after loadView.
  platform::ui::TableView& amazonTableView() const { return *amazonTableView_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Matches the number of shirts in the source file's table. A fourth section would repeat the
  // last shirt, because the lookup clamps.
  int numberOfSections(platform::ui::TableView&) override { return 3; }
  int numberOfRows(platform::ui::TableView&, int) override { return 1; }
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath&) override { return 100; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void openApplicationWithLink(const QUrl& link);

 private:
  SBAppSettingAmazonController();

  QImage backgroundBlurImage_;
  std::shared_ptr<platform::ui::TableView> amazonTableView_;
};
