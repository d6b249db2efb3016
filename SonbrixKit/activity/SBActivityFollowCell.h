#pragma once

#include "SonbrixKit/activity/SBActivityCell.h"

class SBFollowButton;

// A new follower, with the follow button that follows back; it turns as the person's
// follow state changes anywhere. A peek shows the follower's card.
class SBActivityFollowCell : public SBActivityCell {
 public:
  static inline const QString className = QStringLiteral("SBActivityFollowCell");
  static QString reuseIdentifier() { return className; }
  static double heightInFrame(const QRectF& frame, const QVariant& viewModel);

  explicit SBActivityFollowCell(const QString& reuseIdentifier = className);

  SBFollowButton& followButton() const { return *followButton_; }
  std::shared_ptr<platform::ui::ViewController> previewInLocation(const QPointF& point) override;
  void layoutSubviews() override;

 protected:
  void bind(const std::shared_ptr<SBActivityRowViewModel>& row) override;

 private:
  std::shared_ptr<SBFollowButton> followButton_;
};
