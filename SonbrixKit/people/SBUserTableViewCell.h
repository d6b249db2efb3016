#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/TableViewCell.h"

#include <memory>
#include <vector>

class SBFollowButton;
class SBUserViewModel;

// The row of a user in the users lists: the picture in a 32-point circle, the name
// and a follow button that follows the user's follow state wherever it changes
// (hidden on the signed-in user's own row). Pressed, it previews the user. Its view
// model is a std::shared_ptr<SBBaseViewModel> that is an SBUserViewModel. Main thread.
class SBUserTableViewCell : public platform::ui::TableViewCell, public SBViewAdapterCell {
 public:
  static inline const QString className = QStringLiteral("SBUserTableViewCell");
  static QString reuseIdentifier() { return QStringLiteral("UserCell"); }
  static double heightInFrame(const QRectF&, const QVariant&) { return 60; }

  explicit SBUserTableViewCell(const QString& reuseIdentifier);
  ~SBUserTableViewCell() override;

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;
  std::shared_ptr<platform::ui::ViewController> previewInLocation(const QPointF& point) override;

  platform::ui::ImageView& userProfileImageView() const { return imageView(); }
  platform::ui::Label& usernameLabel() const { return textLabel(); }
  SBFollowButton& followButton() const { return *followButton_; }

  void layoutSubviews() override;

 private:
  void followPressed();

  std::shared_ptr<SBUserViewModel> viewModel_;
  std::shared_ptr<SBFollowButton> followButton_;
  SBImageViewLoading pictureLoading_;
  std::vector<platform::reactive::ScopedDisposable> bindings_;
};
