#pragma once

#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/Label.h"

#include <QVariantList>

#include <limits>
#include <memory>

// The opener of a permission card. Both operations are optional.
class SBAppPermissionViewDelegate {
 public:
  virtual ~SBAppPermissionViewDelegate() = default;
  // Whether the permission of that row is already granted.
  virtual bool sbAppPermissionViewButtonAtIndexSelected(qint64) { return false; }
  // A row was tapped: its index, or cancelButtonIndex for the "Cancel" row.
  virtual void sbAppPermissionViewDidSelectButton(qint64) {}
};

// The card that asks for permissions: a red header with a title, one row per
// permission (showing whether it is granted) and a "Cancel" row.
class SBAppPermissionView : public platform::ui::View,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate {
 public:
  static inline const QString permissionCellIdentifier = QStringLiteral("SBAppPermissionCellID");
  static inline const QString cancelCellIdentifier = QStringLiteral("SBAppPermissionCancelCellID");
  static inline const QString buttonTitleKey = QStringLiteral("buttonTitle");
  static inline const QString buttonImageKey = QStringLiteral("buttonImage");
  static constexpr qint64 cancelButtonIndex = std::numeric_limits<qint64>::max();

  // The card with the storyboard's two row prototypes; a permission cell must be an SBAppPermissionRow.
  SBAppPermissionView(platform::ui::TableView::CellFactory permissionCell,
                      platform::ui::TableView::CellFactory cancelCell);
  // The card as every screen shows it: SBAppPermissionCell rows and a centred "Cancel" row, awoken.
  static std::shared_ptr<SBAppPermissionView> createWithStandardRows();

  void awakeFromNib();
  void setPermissionViewWithTitle(const platform::ui::AttributedString& title);
  void setPermissionViewWithButtons(const QVariantList& buttons);

  platform::ui::TableView& permissionTableView() const { return *permissionTableView_; }
  platform::ui::View& tableHeaderView() const { return *tableHeaderView_; }
  platform::ui::Label& tableHeaderTitleLabel() const { return *tableHeaderTitleLabel_; }
  SBAppPermissionViewDelegate* permissionDelegate() const { return permissionDelegate_; }
  void setPermissionDelegate(SBAppPermissionViewDelegate* delegate) { permissionDelegate_ = delegate; }
  const QVariantList& buttonDictionaryArray() const { return buttonDictionaryArray_; }
  void setButtonDictionaryArray(const QVariantList& buttons) { buttonDictionaryArray_ = buttons; }

  QSizeF intrinsicContentSize() const override;
  void layoutSubviews() override;

  int numberOfSections(platform::ui::TableView&) override { return 2; }
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView&, const platform::ui::IndexPath&) override { return 58; }
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<platform::ui::TableView> permissionTableView_;
  std::shared_ptr<platform::ui::View> tableHeaderView_;
  std::shared_ptr<platform::ui::Label> tableHeaderTitleLabel_;
  SBAppPermissionViewDelegate* permissionDelegate_ = nullptr;
  QVariantList buttonDictionaryArray_;
};
