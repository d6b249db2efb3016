/*
 * Shows the post categories in a plain table that fills the screen. Rows are read from the shared
 * view model whenever the table asks, so nothing is cached here and the list may change between
 * two calls. A tap first informs the tapped cell, then the delegate, which is left to close the
 * screen.
 */
#include "studio/post/SBAppPostCategorySelectController.h"

#include "SonbrixKit/share/SBShareSonbrixViewModel.h"
#include "SonbrixKit/social/lists/SBBasePostTableViewCell.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/post/SBAppPostCategorySelectControllerDelegate.h"

#include <QLocale>

using namespace platform::ui;

std::shared_ptr<SBAppPostCategorySelectController> SBAppPostCategorySelectController::create() {
  return std::shared_ptr<SBAppPostCategorySelectController>(new SBAppPostCategorySelectController());
}

SBAppPostCategorySelectController::SBAppPostCategorySelectController() {
  setTitle(QLocale().toUpper(platform::foundation::Localization::localizedString(QStringLiteral("Category"))));
}

void SBAppPostCategorySelectController::loadView() {
  categoryTableView_ = std::make_shared<TableView>(QRectF(0, 0, 375, 667), TableView::Style::Plain);
  setView(categoryTableView_);
}

void SBAppPostCategorySelectController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  categoryTableView_->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
  categoryTableView_->setBackgroundColor(sonbrixShareGrayBackgroundColor());
  // cellForRow() casts dequeued cells to this class without a check, so the identifier has to stay
  // registered with it.
  categoryTableView_->registerCellClass(
      categoryCellIdentifier, [](const QString& id) { return std::make_shared<SBBasePostTableViewCell>(id); });
  categoryTableView_->setDataSource(this);
  categoryTableView_->setDelegate(this);
}

// Gives no rows without a view model or while its category list is still absent, so cellForRow()
// is not asked for a cell before there is a model to read.
int SBAppPostCategorySelectController::numberOfRows(TableView&, int) {
  const auto rows = viewModel_ ? viewModel_->categoryViewModels() : std::nullopt;
  return rows ? int(rows->size()) : 0;
}

std::shared_ptr<TableViewCell> SBAppPostCategorySelectController::cellForRow(TableView& tableView,
                                                                             const IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBBasePostTableViewCell>(tableView.dequeueReusableCell(categoryCellIdentifier));
  const auto& rows = viewModel_->categoryViewModels();
  if (rows && indexPath.row < rows->size()) {
    cell->setViewModel(rows->at(indexPath.row));
    cell->setAccessibilityLabel(rows->at(indexPath.row)->title());
    return cell;
  }
  // The list changed under the table.
  cell->setViewModel(nullptr);
  // Cells are reused, so the text and picture of an earlier category would stay visible if they
  // were not replaced.
  cell->textLabel().setText({});
  cell->detailTextLabel().setText({});
  cell->imageView().setImage(sbBundleImage(QStringLiteral("SonbrixCategory0")));
  return cell;
}

// The cell goes first, so the choice has reached it before the delegate reacts. The table is still
// used after the delegate returns, so a delegate must not destroy this screen during the call;
// SBAppPostShareController defers its pop for that reason.
void SBAppPostCategorySelectController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  if (auto* cell = dynamic_cast<SBBasePostTableViewCell*>(tableView.cellForRow(indexPath))) {
    cell->wasSelected();
  }
  if (categoryDelegate_)
    categoryDelegate_->sbAppPostCategorySelectControllerDidSelectCategoryAtIndex(*this, indexPath.row);
  tableView.deselectRow(indexPath, true);
}
