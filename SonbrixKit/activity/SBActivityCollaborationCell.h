#pragma once

#include "SonbrixKit/activity/SBActivityCell.h"

// The collaboration rows (a request, an invitation to join): the message beside the
// picture and the thumbnail, the row's buttons under it. A tap on the name opens the
// user, a tap elsewhere on the message or on the thumbnail opens the post.
class SBActivityCollaborationCell : public SBActivityCell {
 public:
  static constexpr double buttonsRoom = 58;
  static double heightInFrame(const QRectF& frame, const QVariant& viewModel);

  using SBActivityCell::SBActivityCell;
  void layoutSubviews() override;

 protected:
  static double messageWidth(double cellWidth);
  void messageTapped(const QPointF& point) override;
  void thumbnailTapped() override { postImageSelected(); }
  virtual void postImageSelected() = 0;
  // Where the row's buttons go, under the message.
  QRectF buttonsArea() const;
};
