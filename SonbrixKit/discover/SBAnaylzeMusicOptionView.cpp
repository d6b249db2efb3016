/*
 * Lays out a card with a header above a table and acts as that table's data source and delegate.
 * Section 0 has one row per button dictionary, and section 1 is the single Cancel row. The granted
 * state is not stored here: cellForRow() asks the permission delegate each time it fills a choice
 * cell, so a changed permission shows only after the table is reloaded. Choices go back to the
 * same delegate by row number.
 */
#include "SonbrixKit/discover/SBAnaylzeMusicOptionView.h"

#include "SonbrixKit/discover/SBAnalyzeMusicPermissionCancelCell.h"
#include "SonbrixKit/discover/SBAnalyzeMusicPermissionCell.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {
constexpr double headerHeight = 120;
// The base covers the 120-point header and the 58-point Cancel row with 16 to spare. Each button
// adds 62 for a row of 58. Two buttons give 318, which leaves the table 198 for 174 points of
// rows.
constexpr double baseHeight = 194;
constexpr double heightPerButton = 62;
}  // namespace

SBAnaylzeMusicOptionView::SBAnaylzeMusicOptionView()
    : tableHeaderView_(std::make_shared<platform::ui::View>()),
      tableHeaderTitleLabel_(std::make_shared<platform::ui::Label>()),
      permissionTableView_(std::make_shared<TableView>()) {
  setBackgroundColor(Qt::white);
  layer().setCornerRadius(4);
  setClipsToBounds(true);
  setAccessibilityViewIsModal(true);
  tableHeaderView_->setBackgroundColor(sbFeedRedColor());
  tableHeaderView_->layer().setContents(sb_PNGImageNamed(QStringLiteral("PermissionCheckBackground")).bitmap());
  tableHeaderTitleLabel_->setTextColor(Qt::white);
  tableHeaderTitleLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  tableHeaderTitleLabel_->setNumberOfLines(0);
  tableHeaderView_->addSubview(tableHeaderTitleLabel_);
  // With scrolling off, a row that does not fit cannot be reached, so the card needs its full
  // intrinsic height.
  permissionTableView_->setScrollEnabled(false);
  permissionTableView_->setSeparatorStyle(TableView::SeparatorStyle::None);
  permissionTableView_->registerCellClass<SBAnalyzeMusicPermissionCell>();
  permissionTableView_->registerCellClass<SBAnalyzeMusicPermissionCancelCell>();
  permissionTableView_->setDataSource(this);
  permissionTableView_->setDelegate(this);
  addSubview(tableHeaderView_);
  addSubview(permissionTableView_);
}

SBAnaylzeMusicOptionView::~SBAnaylzeMusicOptionView() {
  // The table is shared and may outlive the card, so its plain pointers back to the card are
  // cleared.
  permissionTableView_->setDataSource(nullptr);
  permissionTableView_->setDelegate(nullptr);
}

void SBAnaylzeMusicOptionView::setPermissionViewWithTitle(const platform::ui::AttributedString& title) {
  tableHeaderTitleLabel_->setAttributedText(title);
}

void SBAnaylzeMusicOptionView::setPermissionViewWithButtons(const QVariantList& buttons) {
  buttonDictionaryArray_ = buttons;
  permissionTableView_->reloadData();
  // The height depends on the number of buttons, so a new list must trigger a new measurement.
  invalidateIntrinsicContentSize();
}

QSizeF SBAnaylzeMusicOptionView::intrinsicContentSize() const {
  return {width, baseHeight + heightPerButton * double(buttonDictionaryArray_.size())};
}

int SBAnaylzeMusicOptionView::numberOfRows(TableView&, int section) {
  return section == 0 ? int(buttonDictionaryArray_.size()) : 1;
}

std::shared_ptr<platform::ui::TableViewCell> SBAnaylzeMusicOptionView::cellForRow(TableView& table,
                                                                                  const IndexPath& indexPath) {
  if (indexPath.section != 0) return table.dequeueReusableCell(SBAnalyzeMusicPermissionCancelCell::cellReuseIdentifier);
  auto cell = std::static_pointer_cast<SBAnalyzeMusicPermissionCell>(
      table.dequeueReusableCell(SBAnalyzeMusicPermissionCell::cellReuseIdentifier));
  // A key absent from the dictionary reads as an empty string.
  const QVariantMap button = buttonDictionaryArray_.at(indexPath.row).toMap();
  cell->setTag(indexPath.row);
  cell->textLabel().setText(button.value(QStringLiteral("buttonTitle")).toString());
  // Without a delegate, every choice shows as not granted.
  const bool granted =
      permissionDelegate_ && permissionDelegate_->sbAppPermissionViewButtonAtIndexSelected(indexPath.row);
  const QString icon =
      granted ? QStringLiteral("PermissionEnabled") : button.value(QStringLiteral("buttonImage")).toString();
  cell->imageView().setImage(sb_PNGImageNamed(icon).bitmap());
  // Set for both outcomes, because a dequeued cell may still carry the state of another row.
  cell->setPermissionSelected(granted);
  return cell;
}

void SBAnaylzeMusicOptionView::didSelectRow(TableView& table, const IndexPath& indexPath) {
  if (permissionDelegate_) {
    // A granted row is reported like the rest; the delegate decides what a repeated choice means.
    permissionDelegate_->sbAppPermissionViewDidSelectButton(
        indexPath.section == 0 ? indexPath.row : SBAnaylzeMusicOptionViewDelegate::cancelIndex);
  }
  table.deselectRow(indexPath, true);
}

void SBAnaylzeMusicOptionView::layoutSubviews() {
  View::layoutSubviews();
  tableHeaderView_->setFrame({0, 0, bounds().width(), headerHeight});
  tableHeaderTitleLabel_->setFrame(tableHeaderView_->bounds().adjusted(16, 8, -16, -8));
  permissionTableView_->setFrame({0, headerHeight, bounds().width(), bounds().height() - headerHeight});
}
