/*
 * Lays out the prompt and acts as data source and delegate of its own table. The buttons arrive as
 * a list of maps; section 0 gives each a row, and section 1 holds the single cancel row. Whether a
 * button shows as chosen is asked of the outside delegate while its cell is built, so a changed
 * answer appears once the table asks for that cell again. The outside delegate is a plain pointer,
 * so it has to outlive this view or be reset to null.
 */
#include "SonbrixKit/activity/SBActivityPermissionView.h"

#include "SonbrixKit/activity/SBActivityPermissionCancelCell.h"
#include "SonbrixKit/activity/SBActivityPermissionCell.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using platform::ui::IndexPath;

namespace {
constexpr double width = 292;
constexpr double headerHeight = 136;
constexpr double artworkHeight = 62;
}  // namespace

SBActivityPermissionView::SBActivityPermissionView()
    : header_(std::make_shared<platform::ui::View>()),
      artwork_(std::make_shared<platform::ui::ImageView>()),
      title_(std::make_shared<platform::ui::Label>()),
      table_(std::make_shared<platform::ui::TableView>()) {
  setBackgroundColor(Qt::white);
  layer().setCornerRadius(4);
  setClipsToBounds(true);
  header_->setBackgroundColor(sbFeedRedColor());
  header_->setClipsToBounds(true);
  // The artwork above the text, so the text stays readable on the plain red.
  artwork_->setImage(sb_PNGImageNamed(QStringLiteral("VocalyneFeatured")).bitmap());
  artwork_->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  artwork_->setClipsToBounds(true);
  header_->addSubview(artwork_);
  title_->setNumberOfLines(0);
  title_->setTextAlignment(platform::ui::TextAlignment::Center);
  title_->setTextColor(Qt::white);
  header_->addSubview(title_);
  // The table can't scroll, so a frame lower than the intrinsic height may cut off the last rows.
  table_->setScrollEnabled(false);
  table_->setSeparatorStyle(platform::ui::TableView::SeparatorStyle::None);
  table_->setDataSource(this);
  table_->setDelegate(this);
  addSubview(header_);
  addSubview(table_);
}

void SBActivityPermissionView::setPermissionViewWithTitle(const platform::ui::AttributedString& title) {
  title_->setAttributedText(title);
}

void SBActivityPermissionView::setPermissionViewWithButtons(const QVariantList& buttons) {
  // The list is stored before the reload because the row count and the cells are read from
  // buttons_. The intrinsic height depends on its size too, hence the invalidation.
  buttons_ = buttons;
  table_->reloadData();
  invalidateIntrinsicContentSize();
}

QSizeF SBActivityPermissionView::intrinsicContentSize() const {
  // 194 is the header's 136 and 58 for the cancel row. Two buttons give 62 * 2 + 194 = 318, which
  // leaves the table 182 for three rows of 58, or 174.
  return QSizeF(width, 62 * double(buttons_.size()) + 194);
}

void SBActivityPermissionView::layoutSubviews() {
  View::layoutSubviews();
  header_->setFrame(QRectF(0, 0, bounds().width(), headerHeight));
  artwork_->setFrame(QRectF(0, 0, bounds().width(), artworkHeight));
  // The title takes the header's lower part: 136 - 62 = 74 high, and 268 wide in a view of 292.
  title_->setFrame(QRectF(12, artworkHeight, bounds().width() - 24, headerHeight - artworkHeight));
  table_->setFrame(QRectF(0, headerHeight, bounds().width(), bounds().height() - headerHeight));
}

int SBActivityPermissionView::numberOfRows(platform::ui::TableView&, int section) {
  return section == 0 ? int(buttons_.size()) : 1;
}

std::shared_ptr<platform::ui::TableViewCell> SBActivityPermissionView::cellForRow(platform::ui::TableView&,
                                                                                  const IndexPath& indexPath) {
  if (indexPath.section != 0) {
    auto cancel = std::make_shared<SBActivityPermissionCancelCell>();
    // The same value didSelectRow reports for this row; no button's row number reaches it.
    cancel->setTag(cancelIndex);
    return cancel;
  }
  auto cell = std::make_shared<SBActivityPermissionCell>();
  // For a row past the end, value() answers an invalid variant and toMap() an empty map, so the
  // texts come out empty.
  const QVariantMap button = buttons_.value(indexPath.row).toMap();
  cell->setTag(indexPath.row);
  cell->permissionLabel().setText(button.value(QStringLiteral("buttonTitle")).toString());
  // Without a delegate no button shows as chosen.
  const bool selected = delegate_ && delegate_->sbActivityPermissionViewButtonAtIndexSelected(indexPath.row);
  cell->setPermissionSelected(selected);
  const QString image =
      selected ? QStringLiteral("PermissionEnabled") : button.value(QStringLiteral("buttonImage")).toString();
  cell->permissionImageView().setImage(sb_PNGImageNamed(image).bitmap());
  return cell;
}

void SBActivityPermissionView::didSelectRow(platform::ui::TableView& tableView, const IndexPath& indexPath) {
  if (delegate_)
    delegate_->sbActivityPermissionViewDidSelectButton(indexPath.section == 0 ? indexPath.row : cancelIndex);
  // Runs with or without a delegate, so the row doesn't stay selected after the tap.
  tableView.deselectRow(indexPath, true);
}
