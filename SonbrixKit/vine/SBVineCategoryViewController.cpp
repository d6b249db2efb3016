#include "SonbrixKit/vine/SBVineCategoryViewController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/share/SBPostTableCell.h"
#include "SonbrixKit/social/viewmodels/SBPostCellViewModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/vine/SBShareVineModel.h"
#include "SonbrixKit/vine/SBShareVineViewModel.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controllers/NavigationController.h"

#include <QLocale>

using namespace platform::ui;

std::shared_ptr<SBVineCategoryViewController> SBVineCategoryViewController::create(
    std::shared_ptr<SBShareVineViewModel> viewModel) {
  return std::shared_ptr<SBVineCategoryViewController>(new SBVineCategoryViewController(std::move(viewModel)));
}

QString SBVineCategoryViewController::channelName(const SBVineChannel& channel) {
  return channel.channel.isEmpty() ? QStringLiteral("None") : channel.channel;
}

SBVineCategoryViewController::SBVineCategoryViewController(std::shared_ptr<SBShareVineViewModel> viewModel)
    : viewModel_(std::move(viewModel)) {
  setTitle(QLocale().toUpper(SBCoreKitConstants::localizedString(QStringLiteral("Vine"))));
}

void SBVineCategoryViewController::loadView() {
  table_ = std::make_shared<TableView>(QRectF(0, 0, 320, 480), TableView::Style::Grouped);
  table_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  table_->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
  table_->setBackgroundColor(sonbrixShareGrayBackgroundColor());
  table_->registerCellClass(cellIdentifier,
                            [](const QString& identifier) { return std::make_shared<SBPostTableCell>(identifier); });
  setView(table_);
}

void SBVineCategoryViewController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  table_->setDataSource(this);
  table_->setDelegate(this);
  const std::weak_ptr<ViewController> weak = weak_from_this();
  loading_ = viewModel_->vineModel()
                 ->next()
                 .deliverOn(platform::reactive::Scheduler::main())
                 .subscribeNext([weak](const QVariant& value) {
                   const auto screen = std::static_pointer_cast<SBVineCategoryViewController>(weak.lock());
                   if (!screen) return;
                   screen->channels_ = value.value<QList<SBVineChannel>>();
                   screen->table_->reloadData();
                 });
}

std::shared_ptr<TableViewCell> SBVineCategoryViewController::cellForRow(TableView& tableView,
                                                                        const IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBPostTableCell>(tableView.dequeueReusableCell(cellIdentifier));
  const SBVineChannel& channel = channels_.at(indexPath.row);
  auto row = std::make_shared<SBPostCellViewModel>(cellIdentifier);
  row->setTitle(channelName(channel));
  row->setImageURL(channel.retinaIconFullUrl);
  cell->setViewModel(row);
  cell->setAccessibilityLabel(row->title());
  return cell;
}

void SBVineCategoryViewController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  viewModel_->vineModel()->setShareVineChannel(channels_.at(indexPath.row));
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}
