#pragma once

#include "SonbrixKit/activity/SBActivityCell.h"

// The row of users acting on one post or on the viewer. A tap on a name, a mention
// or a hashtag of the message opens it; the thumbnail opens the post; a peek outside
// the thumbnail shows the first user's card.
class SBActivityUserActionCell : public SBActivityCell {
 public:
  static inline const QString className = QStringLiteral("SBActivityUserActionCell");
  static QString reuseIdentifier() { return className; }
  static double heightInFrame(const QRectF& frame, const QVariant& viewModel);

  explicit SBActivityUserActionCell(const QString& reuseIdentifier = className);

  std::shared_ptr<platform::ui::ViewController> previewInLocation(const QPointF& point) override;
  void layoutSubviews() override;

 protected:
  void messageTapped(const QPointF& point) override;
  void thumbnailTapped() override;
};
