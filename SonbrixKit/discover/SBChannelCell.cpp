/*
 * Draws a channel row as a rounded, coloured box holding an icon and a name. The constructor
 * builds the views once, setViewModel() refills them for each channel, and layoutSubviews() places
 * them from the current width.
 */
#include "SonbrixKit/discover/SBChannelCell.h"

#include "SonbrixKit/discover/SBChannelViewModel.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace {
constexpr double channelRowMargin = 12;
// Split between the top and bottom of each row, so two neighbouring boxes are 4 points apart.
constexpr double channelBoxGap = 4;
constexpr double channelIconSide = 40;
}  // namespace

SBChannelCell::SBChannelCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      containerView_(std::make_shared<platform::ui::View>()),
      channelNameLabel_(std::make_shared<platform::ui::Label>()),
      channelIconImageView_(std::make_shared<platform::ui::ImageView>()),
      icon_(*channelIconImageView_) {
  setBackgroundColor(Qt::transparent);
  containerView_->setClipsToBounds(true);
  containerView_->layer().setCornerRadius(4);
  channelNameLabel_->setFont(boldSBFeedFontWithSize(17));
  channelNameLabel_->setTextColor(Qt::white);
  channelIconImageView_->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
  containerView_->addSubview(channelIconImageView_);
  containerView_->addSubview(channelNameLabel_);
  contentView().addSubview(containerView_);
}

QVariant SBChannelCell::viewModel() const {
  // Wrapped as the base pointer type, the same type setViewModel() unwraps.
  return QVariant::fromValue(std::static_pointer_cast<SBBaseViewModel>(viewModel_));
}

void SBChannelCell::setViewModel(const QVariant& viewModel) {
  // A null or another kind of view model leaves viewModel_ null, and the lines below then clear
  // the colour, name and icon, so a reused cell keeps nothing of its last channel.
  viewModel_ = std::dynamic_pointer_cast<SBChannelViewModel>(viewModel.value<std::shared_ptr<SBBaseViewModel>>());
  containerView_->setBackgroundColor(viewModel_ ? viewModel_->backgroundColor() : QColor(Qt::transparent));
  channelNameLabel_->setText(viewModel_ ? viewModel_->channelName() : QString());
  setAccessibilityLabel(channelNameLabel_->text());
  icon_.loadImageAtURL(viewModel_ ? viewModel_->iconURL() : QUrl());
}

void SBChannelCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // In a 320 by 60 row the box is 296 by 56 at (12, 2). Inside it the icon sits at (12, 8), and
  // the label starts at 64 and is 220 wide, leaving 12 points at the right.
  const QRectF box =
      contentView().bounds().adjusted(channelRowMargin, channelBoxGap / 2, -channelRowMargin, -channelBoxGap / 2);
  containerView_->setFrame(box);
  channelIconImageView_->setFrame(
      {channelRowMargin, (box.height() - channelIconSide) / 2, channelIconSide, channelIconSide});
  const double textLeft = 2 * channelRowMargin + channelIconSide;
  channelNameLabel_->setFrame({textLeft, 0, box.width() - textLeft - channelRowMargin, box.height()});
}
