/*
 * Builds the post screen's view tree once and splits its height between the table and the grid on
 * each layout pass. The enlarged flag is the one piece of layout state; changing it only requests
 * a pass. The permission sheet and the mention list keep no flags of their own: their hidden and
 * alpha values tell whether they are up, and the show methods test these before they animate. Both
 * start out hidden.
 */
#include "studio/post/SBAppPostShareView.h"

#include "SonbrixKit/share/SBPostTextViewTableCell.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppPermissionView.h"
#include "studio/editor/SBVocalyneEditorController.h"

#include <QTransform>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// The sheet grows from 90% to full size as it appears and shrinks back as it leaves.
QTransform postViewShrunk() { return QTransform::fromScale(0.9, 0.9); }
// The table keeps at least this much of the view above the grid.
constexpr double gridShare = 0.5;
}  // namespace

SBAppPostShareView::SBAppPostShareView() : View(QRectF(0, 0, 375, 667)) {
  setBackgroundColor(Qt::black);
  postTableView_ = std::make_shared<TableView>(QRectF(), TableView::Style::Grouped);
  postTableView_->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
  postTableView_->setBackgroundColor(sonbrixShareGrayBackgroundColor());
  addSubview(postTableView_);
  shareOptionContainerView_ = std::make_shared<View>();
  shareOptionContainerView_->setBackgroundColor(Qt::black);
  addSubview(shareOptionContainerView_);

  // Added after the table and the grid, so it is drawn over them; the permission sheet comes last
  // and covers all three.
  mentionTableView_ = std::make_shared<TableView>(QRectF(), TableView::Style::Plain);
  mentionTableView_->setBackgroundColor(Qt::white);
  mentionTableView_->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
  QColor border(Qt::gray);
  border.setAlphaF(0.5);
  mentionTableView_->layer().setBorderWidth(1);
  mentionTableView_->layer().setBorderColor(border);
  // Alpha and hidden are set together because showMentionsSearch tests the first and
  // isMentionListShown the second.
  mentionTableView_->setAlpha(0);
  mentionTableView_->setHidden(true);
  addSubview(mentionTableView_);

  permissionView_ = SBAppPermissionView::createWithStandardRows();
  permissionView_->setPermissionViewWithTitle(SBVocalyneEditorController::getPhotoLibraryHeaderString());
  permissionView_->setPermissionViewWithButtons(
      {QVariantMap{{SBAppPermissionView::buttonTitleKey, localizedString(QStringLiteral("Enable Photo Library"))},
                   {SBAppPermissionView::buttonImageKey, QStringLiteral("EnablePhotosDevice")}}});
  permissionView_->setHidden(true);
  addSubview(permissionView_);
}

void SBAppPostShareView::setGridEnlarged(bool enlarged) {
  gridEnlarged_ = enlarged;
  setNeedsLayout();
}

void SBAppPostShareView::layoutSubviews() {
  View::layoutSubviews();
  const QRectF all = bounds();
  // Rounded down to whole points, with the remainder going to the grid: a height of 667 gives the
  // table 333 and the grid 334. Enlarged, the table gets 0 and the grid 667.
  const double tableHeight = gridEnlarged_ ? 0 : std::floor(all.height() * gridShare);
  postTableView_->setFrame({0, 0, all.width(), tableHeight});
  shareOptionContainerView_->setFrame({0, tableHeight, all.width(), all.height() - tableHeight});
  // Whatever is embedded in the container is stretched to fill it.
  for (const auto& child : shareOptionContainerView_->subviews()) child->setFrame(shareOptionContainerView_->bounds());
  // Leaves a margin of 8 on both sides, so a width of 375 gives a list 359 wide, starting below
  // the caption's cell.
  mentionTableView_->setFrame({8, SBPostTextViewTableCell::height, all.width() - 16, mentionListHeight});
  const QSizeF sheet = permissionView_->intrinsicContentSize();
  permissionView_->setFrame(
      {(all.width() - sheet.width()) / 2, (all.height() - sheet.height()) / 2, sheet.width(), sheet.height()});
}

bool SBAppPostShareView::isPermissionViewShown() const { return !permissionView_->isHidden(); }

void SBAppPostShareView::showPhotoPermissionView(bool show, bool animated) {
  if (isPermissionViewShown() == show) return;
  // The animations hold the views: the screen may go before they end.
  const std::shared_ptr<View> sheet = permissionView_;
  const std::shared_ptr<View> table = postTableView_;
  const std::shared_ptr<View> grid = shareOptionContainerView_;
  // The end state for both directions, shared by the animated and the immediate path so that they
  // cannot differ.
  const auto settle = [sheet, table, grid, show] {
    sheet->setAlpha(show ? 1 : 0);
    sheet->setTransform(show ? QTransform() : postViewShrunk());
    table->setAlpha(show ? 0.5 : 1);
    grid->setAlpha(show ? 0.5 : 1);
  };
  if (show) {
    // The starting state has to be in place before the animation: visible to the system, but
    // transparent and shrunk.
    sheet->setHidden(false);
    sheet->setAlpha(0);
    sheet->setTransform(postViewShrunk());
    table->setUserInteractionEnabled(false);
    grid->setUserInteractionEnabled(false);
    // Lays out at once, so the sheet's position is settled before the fade and is not part of it.
    setNeedsLayout();
    layoutIfNeeded();
    if (!animated) return settle();
    return View::animate(sheetSeconds, settle);
  }
  // Runs after the fade, since hiding the sheet earlier would cut it off. The table and the grid
  // take touches again only here.
  const auto hidden = [sheet, table, grid](bool) {
    sheet->setHidden(true);
    sheet->setAlpha(0);
    sheet->setTransform({});
    table->setUserInteractionEnabled(true);
    grid->setUserInteractionEnabled(true);
  };
  if (!animated) {
    settle();
    return hidden(true);
  }
  View::animate(sheetSeconds, settle, hidden);
}

bool SBAppPostShareView::isMentionListShown() const { return !mentionTableView_->isHidden(); }

void SBAppPostShareView::showMentionsSearch(bool show) {
  // The animations hold the list: the screen may go before they end.
  const std::shared_ptr<View> list = mentionTableView_;
  if (show) {
    // A list with any opacity counts as shown, so repeated calls while the user types do not
    // restart the fade.
    if (list->alpha() > 0) return;
    list->setHidden(false);
    list->setAlpha(0);
    return View::animate(sheetSeconds, [list] { list->setAlpha(1); });
  }
  // Only a fully opaque list is faded out, so hiding one that is already at 0 does nothing.
  if (list->alpha() < 1) return;
  View::animate(
      sheetSeconds, [list] { list->setAlpha(0); }, [list](bool) { list->setHidden(true); });
}
