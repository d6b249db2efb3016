/*
 * Declares the table cell for a channel, which receives its view model as a QVariant through the
 * adapter's cell interface. The cell owns its views and reuses them from one channel to the next.
 */
#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/ui/lists/TableViewCell.h"

#include <memory>

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui
class SBChannelViewModel;

// One channel row, 60 points high: the channel's icon and name on its colour, in a
// box with rounded corners.
class SBChannelCell : public platform::ui::TableViewCell, public SBViewAdapterCell {
 public:
  static inline const QString className = QStringLiteral("SBChannelCell");
  static QString reuseIdentifier() { return className; }
  // Fixed, so neither the width nor the channel matters; the .cpp file takes 4 of these points as
  // the gap between boxes.
  static double heightInFrame(const QRectF&, const QVariant&) { return 60; }

  explicit SBChannelCell(const QString& reuseIdentifier = className);

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;

  platform::ui::View& containerView() const { return *containerView_; }
  platform::ui::Label& channelNameLabel() const { return *channelNameLabel_; }
  platform::ui::ImageView& channelIconImageView() const { return *channelIconImageView_; }

  void layoutSubviews() override;

 private:
  // Null until a channel view model is set, and again after a value of another kind.
  std::shared_ptr<SBChannelViewModel> viewModel_;
  std::shared_ptr<platform::ui::View> containerView_;
  std::shared_ptr<platform::ui::Label> channelNameLabel_;
  std::shared_ptr<platform::ui::ImageView> channelIconImageView_;
  // Built from the image view above, so it must stay declared after channelIconImageView_.
  SBImageViewLoading icon_;
};
