/*
 * Builds the permission card: a header above a table whose first section lists the permissions and
 * whose second holds the Cancel row. The button list drives the row count, the row contents and
 * the card's height, while the delegate is asked for the granted state each time a row is filled.
 * Taps go back to the delegate as an index.
 */
#include "studio/common/SBAppPermissionView.h"

#include "platform/foundation/Localization.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppPermissionCancelCell.h"
#include "studio/common/SBAppPermissionCell.h"
#include "studio/common/SBAppPermissionRow.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
constexpr double cardWidth = 292;
constexpr double rowAllowance = 62;
constexpr double fixedHeight = 194;
// The header takes 136 of the fixed 194, which leaves 58, the height of one row, for Cancel.
constexpr double headerHeight = fixedHeight - 58;
constexpr double titleInset = 16;
}  // namespace

SBAppPermissionView::SBAppPermissionView(TableView::CellFactory permissionCell, TableView::CellFactory cancelCell)
    : View(QRectF(0, 0, cardWidth, fixedHeight)),
      permissionTableView_(std::make_shared<TableView>()),
      tableHeaderView_(std::make_shared<View>()),
      tableHeaderTitleLabel_(std::make_shared<Label>()) {
  // Both identifiers must be registered because cellForRow dequeues by them.
  permissionTableView_->registerCellClass(permissionCellIdentifier, std::move(permissionCell));
  permissionTableView_->registerCellClass(cancelCellIdentifier, std::move(cancelCell));
  permissionTableView_->setDataSource(this);
  permissionTableView_->setDelegate(this);
  tableHeaderView_->addSubview(tableHeaderTitleLabel_);
  addSubview(tableHeaderView_);
  addSubview(permissionTableView_);
}

std::shared_ptr<SBAppPermissionView> SBAppPermissionView::createWithStandardRows() {
  auto card = std::make_shared<SBAppPermissionView>(
      [](const QString& identifier) { return std::make_shared<SBAppPermissionCell>(identifier); },
      [](const QString& identifier) { return std::make_shared<SBAppPermissionCancelCell>(identifier); });
  // Header colours, rounded corners and the scroll lock are set in awakeFromNib and not in the
  // constructor, so a card built directly needs that call too.
  card->awakeFromNib();
  return card;
}

void SBAppPermissionView::awakeFromNib() {
  setAccessibilityViewIsModal(true);
  layer().setBackgroundColor(Qt::white);
  layer().setCornerRadius(4);
  setClipsToBounds(true);
  tableHeaderView_->setBackgroundColor(sbAppRedColor());
  tableHeaderView_->layer().setContents(sbBundleImage(QStringLiteral("PermissionBackground")));
  tableHeaderTitleLabel_->setTextColor(Qt::white);
  tableHeaderTitleLabel_->setNumberOfLines(0);
  tableHeaderTitleLabel_->setTextAlignment(TextAlignment::Center);
  // The intrinsic height leaves room for all rows, so the table has no need to scroll.
  permissionTableView_->setScrollEnabled(false);
}

void SBAppPermissionView::setPermissionViewWithTitle(const AttributedString& title) {
  tableHeaderTitleLabel_->setAttributedText(title);
}

void SBAppPermissionView::setPermissionViewWithButtons(const QVariantList& buttons) {
  buttonDictionaryArray_ = buttons;
  permissionTableView_->reloadData();
  // The height depends on the number of buttons, so a new list has to be measured and laid out
  // again.
  invalidateIntrinsicContentSize();
  setNeedsLayout();
}

QSizeF SBAppPermissionView::intrinsicContentSize() const {
  // Three buttons give 3 * 62 + 194 = 380. The table then gets 380 - 136 = 244, and its four rows
  // of 58 take 232 of that, a spare 4 per permission.
  return {cardWidth, rowAllowance * buttonDictionaryArray_.size() + fixedHeight};
}

void SBAppPermissionView::layoutSubviews() {
  const QRectF area = bounds();
  tableHeaderView_->setFrame({0, 0, area.width(), headerHeight});
  tableHeaderTitleLabel_->setFrame({titleInset, 0, area.width() - 2 * titleInset, headerHeight});
  permissionTableView_->setFrame({0, headerHeight, area.width(), area.height() - headerHeight});
}

int SBAppPermissionView::numberOfRows(TableView&, int section) {
  return section == 0 ? int(buttonDictionaryArray_.size()) : 1;
}

std::shared_ptr<TableViewCell> SBAppPermissionView::cellForRow(TableView& tableView, const IndexPath& indexPath) {
  if (indexPath.section == 1) {
    auto cell = tableView.dequeueReusableCell(cancelCellIdentifier);
    cell->setTag(cancelButtonIndex);
    cell->setAccessibilityLabel(localizedString(QStringLiteral("Cancel")));
    return cell;
  }
  auto cell = tableView.dequeueReusableCell(permissionCellIdentifier);
  auto* row = dynamic_cast<SBAppPermissionRow*>(cell.get());
  // A cell that is not an SBAppPermissionRow is returned unfilled.
  if (!row) return cell;
  const QVariantMap button = buttonDictionaryArray_.value(indexPath.row).toMap();
  const QString title = button.value(buttonTitleKey).toString();
  cell->setTag(indexPath.row);
  row->permissionLabel().setText(title);
  cell->setAccessibilityLabel(title);
  // Without a delegate each row counts as not granted.
  const bool granted =
      permissionDelegate_ && permissionDelegate_->sbAppPermissionViewButtonAtIndexSelected(indexPath.row);
  row->permissionImageView().setImage(
      sbBundleImage(granted ? QStringLiteral("PermissionEnabled") : button.value(buttonImageKey).toString()));
  row->setPermissionSelected(granted);
  // Cells are reused, so the value is also cleared for a row that is not granted; otherwise it
  // could keep "Enabled" from an earlier use.
  cell->setAccessibilityValue(granted ? localizedString(QStringLiteral("Enabled")) : QString());
  return cell;
}

void SBAppPermissionView::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  // Cancel is reported as the largest qint64, which cannot clash with a row index.
  const qint64 index = indexPath.section == 0 ? indexPath.row : cancelButtonIndex;
  if (permissionDelegate_) permissionDelegate_->sbAppPermissionViewDidSelectButton(index);
  // Deselecting after the delegate call keeps the row from staying selected, so it can be tapped
  // again.
  tableView.deselectRow(indexPath, true);
}
