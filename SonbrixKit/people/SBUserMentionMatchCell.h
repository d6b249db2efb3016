#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/ui/lists/TableViewCell.h"

#include <memory>

class SBUserMentionViewModel;

// A mention candidate in the list over the keyboard: the picture in a 32-point
// circle ("FeedProfile.png" without one) and the name. Its view model is a
// std::shared_ptr<SBBaseViewModel> that is an SBUserMentionViewModel; without one
// the row is blank. Main thread.
class SBUserMentionMatchCell : public platform::ui::TableViewCell, public SBViewAdapterCell {
 public:
  static inline const QString className = QStringLiteral("SBUserMentionMatchCell");
  static QString reuseIdentifier() { return QStringLiteral("SBUserMentionMatchCellID"); }
  static double heightInFrame(const QRectF&, const QVariant&) { return 50; }

  explicit SBUserMentionMatchCell(const QString& reuseIdentifier);

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;
  // Shows `viewModel`'s name and picture; none clears both.
  void setMentionViewModel(std::shared_ptr<SBUserMentionViewModel> viewModel);

  platform::ui::ImageView& profileImageView() const { return imageView(); }
  platform::ui::Label& usernameLabel() const { return textLabel(); }

  void layoutSubviews() override;

 private:
  std::shared_ptr<SBUserMentionViewModel> viewModel_;
  SBImageViewLoading pictureLoading_;
};
