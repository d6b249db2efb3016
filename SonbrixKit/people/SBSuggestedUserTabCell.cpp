#include "SonbrixKit/people/SBSuggestedUserTabCell.h"

#include "SonbrixKit/core/SBCoreKitConstants.h"
#include "SonbrixKit/people/SBProfileInfoHeaderView.h"
#include "SonbrixKit/people/SBProfileUserPostThumbCell.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/social/SBAdapterConfiguration.h"
#include "SonbrixKit/social/SBAsyncDatasource.h"
#include "SonbrixKit/social/SBCollectionViewAdapter.h"
#include "SonbrixKit/social/SBColorExtensions.h"
#include "SonbrixKit/social/SBFontExtensions.h"
#include "SonbrixKit/social/SBPreviewManager.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"

namespace ui = platform::ui;

SBSuggestedUserTabCell::SBSuggestedUserTabCell()
    : collectionView_(std::make_shared<ui::CollectionView>()),
      activityIndicatorView_(std::make_shared<ui::ActivityIndicatorView>(QRectF(0, 0, 37, 37))),
      infoItemLabel_(std::make_shared<ui::Label>()) {
  setBackgroundColor(Qt::white);
  collectionView_->setBackgroundColor(Qt::white);
  collectionView_->setScrollEnabled(false);
  activityIndicatorView_->setColor(sbFeedGrayColor());
  activityIndicatorView_->setHidesWhenStopped(true);
  infoItemLabel_->setText(SBCoreKitConstants::localizedString(QStringLiteral("No items available")));
  infoItemLabel_->setFont(mediumSBFeedFontWithSize(14));
  infoItemLabel_->setTextColor(sbFeedGrayColor());
  infoItemLabel_->setTextAlignment(ui::TextAlignment::Center);
  infoItemLabel_->setAlpha(0);
  addSubview(collectionView_);
  addSubview(activityIndicatorView_);
  addSubview(infoItemLabel_);
}

SBSuggestedUserTabCell::~SBSuggestedUserTabCell() = default;

void SBSuggestedUserTabCell::setViewModelDataSource(std::shared_ptr<SBAsyncDatasource> dataSource) {
  viewModelDataSource_ = std::move(dataSource);
  if (!viewModelDataSource_) return;
  const auto profile = std::dynamic_pointer_cast<SBProfileViewModel>(viewModelDataSource_->currentAsyncDataModel());
  auto configuration = std::make_shared<SBCollectionViewAdapterConfiguration>(
      viewModelDataSource_, SBAdapterCellClass::of<SBProfileUserPostThumbCell>());
  configuration->headers = {QVariant::fromValue(std::shared_ptr<SBBaseViewModel>(profile))};
  configuration->headerClass = SBAdapterCellClass::of<SBProfileInfoHeaderView>();
  configuration->numberOfItemsPerRow = 2;
  configuration->viewModel = profile;
  adapter_ = std::make_shared<SBCollectionViewAdapter>(configuration, collectionView_);
  previewManager_ = std::make_unique<SBPreviewManager>(collectionView_, adapter_);
  loading_ = adapter_->observeLoadingItem([this](bool loading) { loadingChanged(loading); });
  loadingChanged(adapter_->loadingItem());
}

void SBSuggestedUserTabCell::loadingChanged(bool loading) {
  const auto profile = std::dynamic_pointer_cast<SBProfileViewModel>(viewModelDataSource_->currentAsyncDataModel());
  totalHeaderHeight_ = profile ? SBProfileInfoHeaderView::profileHeightInFrame(frame(), *profile) : 0;
  placeBelowHeader();
  if (loading) {
    infoItemLabel_->setAlpha(0);
    activityIndicatorView_->startAnimating();
    return;
  }
  infoItemLabel_->setAlpha(adapter_->hasAvailableData() ? 0 : 1);
  activityIndicatorView_->stopAnimating();
}

void SBSuggestedUserTabCell::placeBelowHeader() {
  const double width = bounds().width();
  const double top = totalHeaderHeight_ + spinnerBelowHeader;
  activityIndicatorView_->setFrame({(width - 37) / 2, top, 37, 37});
  infoItemLabel_->setFrame({16, top, std::max(0.0, width - 32), 37});
}

void SBSuggestedUserTabCell::layoutSubviews() {
  collectionView_->setFrame(bounds());
  placeBelowHeader();
}
