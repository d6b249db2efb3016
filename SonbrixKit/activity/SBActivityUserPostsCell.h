#pragma once

#include "SonbrixKit/activity/SBActivityCell.h"

// A followed user's likes of, or comments on, several posts: the message above a
// grid of 44-point thumbnails, 4 points apart, each of which opens its post. A peek
// outside the grid shows the user's card.
class SBActivityUserPostsCell : public SBActivityCell {
 public:
  static double heightInFrame(const QRectF& frame, const QVariant& viewModel);
  // 48 points a line; none for fewer than two posts.
  static double gridHeight(double cellWidth, qsizetype posts);

  explicit SBActivityUserPostsCell(const QString& reuseIdentifier);

  // The thumbnails shown, in the posts' order.
  const std::vector<std::shared_ptr<platform::ui::ImageView>>& postsGrid() const { return thumbnails_; }
  std::shared_ptr<platform::ui::ViewController> previewInLocation(const QPointF& point) override;
  void layoutSubviews() override;

 protected:
  void bind(const std::shared_ptr<SBActivityRowViewModel>& row) override;

 private:
  QRectF gridFrame() const;

  std::shared_ptr<platform::ui::View> grid_;
  std::vector<std::shared_ptr<platform::ui::ImageView>> thumbnails_;
  std::vector<std::unique_ptr<SBImageViewLoading>> loadings_;
};
