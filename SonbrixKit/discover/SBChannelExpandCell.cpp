/*
 * Keeps a button's selected state in step with the expanded state of the channels list.
 * setViewModel() replaces the subscription, and layoutSubviews() stretches the box and its button
 * over the whole cell.
 */
#include "SonbrixKit/discover/SBChannelExpandCell.h"

#include "SonbrixKit/discover/SBChannelsViewModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "platform/ui/controls/Button.h"

SBChannelExpandCell::SBChannelExpandCell(const QString& reuseIdentifier)
    : CollectionViewCell(reuseIdentifier),
      containerView_(std::make_shared<platform::ui::View>()),
      expandButton_(std::make_shared<platform::ui::Button>()) {
  setBackgroundColor(Qt::white);
  containerView_->setClipsToBounds(true);
  containerView_->layer().setCornerRadius(4);
  containerView_->layer().setBorderWidth(1);
  containerView_->layer().setBorderColor(sbLineColor());
  containerView_->addSubview(expandButton_);
  contentView().addSubview(containerView_);
}

void SBChannelExpandCell::setViewModel(std::shared_ptr<SBChannelsViewModel> viewModel) {
  viewModel_ = std::move(viewModel);
  // Ends the previous list's subscription first, so a reused cell does not follow two lists. With
  // a null view model the button keeps its last state.
  expandedBinding_ = {};
  if (!viewModel_) return;
  // Invalid values are dropped before repeats are, so invalid, true, true, false reaches the
  // button as true, false. The handler captures this, so the subscription must stay in
  // expandedBinding_, which ends with the cell.
  expandedBinding_ =
      viewModel_->expandedSignal()
          .filter([](const QVariant& value) { return value.isValid(); })
          .distinctUntilChanged()
          .deliverOn(SBModelSchedulers::main())
          .subscribeNext([this](const QVariant& expanded) { expandButton_->setSelected(expanded.toBool()); });
}

void SBChannelExpandCell::layoutSubviews() {
  CollectionViewCell::layoutSubviews();
  containerView_->setFrame(contentView().bounds());
  expandButton_->setFrame(containerView_->bounds());
}
