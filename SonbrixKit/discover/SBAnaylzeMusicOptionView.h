#pragma once

#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/AttributedString.h"

#include <QVariantList>

#include <limits>
#include <memory>

namespace platform::ui {
class Label;
}

// What the music-library card asks and tells its owner; both are optional.
class SBAnaylzeMusicOptionViewDelegate {
 public:
  static constexpr qint64 cancelIndex = std::numeric_limits<qint64>::max();

  virtual ~SBAnaylzeMusicOptionViewDelegate() = default;
  // Whether the choice of row `index` is already granted, so that it shows as done.
  virtual bool sbAppPermissionViewButtonAtIndexSelected(qint64) { return false; }
  // The user chose row `index`, or `cancelIndex` for Cancel.
  virtual void sbAppPermissionViewDidSelectButton(qint64) {}
};

// A card asking for the music library: a red header with a title over one row per
// button dictionary ({"buttonTitle", "buttonImage"}) and a Cancel row. It only draws
// the rows and reports the choice; a modal accessibility view while shown. Main thread.
class SBAnaylzeMusicOptionView : public platform::ui::View,
                                 private platform::ui::TableViewDataSource,
                                 private platform::ui::TableViewDelegate {
 public:
  static constexpr double width = 292;
  static constexpr double rowHeight = 58;

  SBAnaylzeMusicOptionView();
  ~SBAnaylzeMusicOptionView() override;

  void setPermissionDelegate(SBAnaylzeMusicOptionViewDelegate* delegate) { permissionDelegate_ = delegate; }
  void setPermissionViewWithTitle(const platform::ui::AttributedString& title);
  void setPermissionViewWithButtons(const QVariantList& buttons);
  const QVariantList& buttonDictionaryArray() const { return buttonDictionaryArray_; }
  // 292 wide, 194 high plus 62 per button.
  QSizeF intrinsicContentSize() const override;

  platform::ui::TableView& permissionTableView() const { return *permissionTableView_; }
  platform::ui::View& tableHeaderView() const { return *tableHeaderView_; }
  platform::ui::Label& tableHeaderTitleLabel() const { return *tableHeaderTitleLabel_; }

  void layoutSubviews() override;

 private:
  int numberOfSections(platform::ui::TableView&) override { return 2; }
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath&) override { return rowHeight; }
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  SBAnaylzeMusicOptionViewDelegate* permissionDelegate_ = nullptr;
  QVariantList buttonDictionaryArray_;
  std::shared_ptr<platform::ui::View> tableHeaderView_;
  std::shared_ptr<platform::ui::Label> tableHeaderTitleLabel_;
  std::shared_ptr<platform::ui::TableView> permissionTableView_;
};
