#pragma once

#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/View.h"

#include <QVariantList>

#include <limits>

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// Told which row of the notification prompt was chosen.
class SBActivityPermissionViewDelegate {
 public:
  virtual ~SBActivityPermissionViewDelegate() = default;
  // The button's index, or `cancelIndex` for the cancel row.
  virtual void sbActivityPermissionViewDidSelectButton(qint64 index) = 0;
  // Whether the button shows as chosen.
  virtual bool sbActivityPermissionViewButtonAtIndexSelected(qint64 index) = 0;
};

// The prompt that asks to enable notifications: a red header with the studio's
// artwork over a two-line text, one bordered row per button ("buttonTitle",
// "buttonImage") and a Cancel row. Main thread.
class SBActivityPermissionView : public platform::ui::View,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate {
 public:
  static constexpr qint64 cancelIndex = std::numeric_limits<qint64>::max();
  static constexpr double rowHeight = 58;

  SBActivityPermissionView();

  void setPermissionViewWithTitle(const platform::ui::AttributedString& title);
  void setPermissionViewWithButtons(const QVariantList& buttons);
  void setPermissionDelegate(SBActivityPermissionViewDelegate* delegate) { delegate_ = delegate; }
  platform::ui::TableView& permissionTableView() const { return *table_; }
  platform::ui::Label& tableHeaderTitleLabel() const { return *title_; }

  QSizeF intrinsicContentSize() const override;
  void layoutSubviews() override;

  int numberOfSections(platform::ui::TableView&) override { return 2; }
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath&) override { return rowHeight; }
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<platform::ui::View> header_;
  std::shared_ptr<platform::ui::ImageView> artwork_;
  std::shared_ptr<platform::ui::Label> title_;
  std::shared_ptr<platform::ui::TableView> table_;
  QVariantList buttons_;
  SBActivityPermissionViewDelegate* delegate_ = nullptr;
};
