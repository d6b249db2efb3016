#pragma once

#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/ui/lists/CollectionViewCell.h"

#include <QList>
#include <QUrl>

#include <array>
#include <memory>

namespace platform::ui {
class Button;
class GradientLayer;
class ImageView;
}  // namespace platform::ui

// The recommended artists pager's closing page: the pictures of the artists followed
// (the first in the centre, then top left, top right, bottom left, bottom right; an
// empty slot shows its own default picture) over a dark red gradient, and the
// "Get Started" button. Main thread.
class SBRecommendUserDoneCell : public platform::ui::CollectionViewCell {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBRecommendUserDoneCellID");
  static constexpr int pictureCount = 5;

  SBRecommendUserDoneCell();
  ~SBRecommendUserDoneCell() override;

  void setImagesWithArray(const QList<QUrl>& pictures);
  platform::ui::Button& doneButton() const { return *doneButton_; }
  platform::ui::ImageView& slot(int index) const { return *pictures_.at(size_t(index)); }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::GradientLayer> gradient_;
  std::array<std::shared_ptr<platform::ui::ImageView>, pictureCount> pictures_;
  std::array<std::unique_ptr<SBImageViewLoading>, pictureCount> loading_;
  std::shared_ptr<platform::ui::Button> doneButton_;
};
