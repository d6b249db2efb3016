#pragma once

#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/controls/Control.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace platform::ui {
class ImageView;
class Label;
class Layer;
}  // namespace platform::ui

class SBFeedImageView;

// A "Featured Posts" banner with a row of post thumbnails (seven on a tablet, four
// on a phone) that can rotate between two fixed sets of pictures. The rotation
// reschedules itself on a phone until it is stopped or the button goes away.
// Main thread only.
class QXMenuExploreButton : public platform::ui::Control {
 public:
  explicit QXMenuExploreButton(const QRectF& frame = {});

  // The two fixed sets of four picture addresses the rotation alternates between.
  static const QStringList& firstFeedImages();
  static const QStringList& secondFeedImages();

  // Thumbnail i loads the i-th address; addresses beyond the thumbnails are ignored.
  void loadImagesInArray(const QStringList& urls);
  // Tablet: both sets less the last picture, once. Phone: the other set than last
  // time, again every 4.2 seconds.
  void updateFeedImagesForLoad();
  void stopUpdateFeedImagesForLoad();
  bool currentFeedArrayIsFirst() const { return currentFeedArrayIsFirst_; }

  const std::vector<std::shared_ptr<SBFeedImageView>>& imageArray() const { return imageArray_; }
  platform::ui::Label& exploreLabel() const { return *exploreLabel_; }
  platform::ui::Label& moreLabel() const { return *moreLabel_; }
  platform::ui::Layer& bottomLineLayer() const { return *bottomLineLayer_; }

  void setHighlighted(bool highlighted) override;
  void layoutSubviews() override;

 private:
  void setupButton();
  double verticalOffset() const;

  std::shared_ptr<platform::ui::Label> exploreLabel_;
  std::shared_ptr<platform::ui::Label> moreLabel_;
  std::shared_ptr<platform::ui::ImageView> iconFeaturedImageView_;
  std::shared_ptr<platform::ui::ImageView> sonbrixImageView_;
  std::shared_ptr<platform::ui::Layer> topLineLayer_;
  std::shared_ptr<platform::ui::Layer> bottomLineLayer_;
  std::vector<std::shared_ptr<SBFeedImageView>> imageArray_;
  bool currentFeedArrayIsFirst_ = false;
  bool rotationStarted_ = false;
  // The next rotation; disposed when stopped or when the button goes.
  platform::reactive::ScopedDisposable nextRotation_;
};
