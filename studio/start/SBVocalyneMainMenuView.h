#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"
#include "studio/start/SBVocalyneLayoutPickerAccessibilityElement.h"
#include "studio/start/SBVocalyneMainMenuOverlayView.h"

#include <memory>

// The layout picker's root view: the paged layout collection, the ratio buttons and
// their caption, the page control with its arrows, the mode bar (classic or shaped)
// and the option overlay that asks for a mode when the picker opens. A screen reader
// steps over the layouts through one adjustable element.
class SBVocalyneMainMenuView : public platform::ui::View {
 public:
  enum Mode { ChoicePending = 0, Classic = 1, Shaped = 2 };

  SBVocalyneMainMenuView();

  platform::ui::CollectionView& frameCollectionView() const { return *frameCollectionView_; }
  platform::ui::Button& ratioOneOneButton() const { return *ratioOneOneButton_; }
  platform::ui::Button& ratioSixteenNineButton() const { return *ratioSixteenNineButton_; }
  platform::ui::Button& ratioFourFiveButton() const { return *ratioFourFiveButton_; }
  platform::ui::PageControl& pageControl() const { return *pageControl_; }
  platform::ui::Label& ratioLabel() const { return *ratioLabel_; }
  platform::ui::ImageView& leftArrowImageView() const { return *leftArrowImageView_; }
  platform::ui::ImageView& rightArrowImageView() const { return *rightArrowImageView_; }
  platform::ui::Button& classicFrameButton() const { return *classicFrameButton_; }
  platform::ui::Button& uniqueFrameButton() const { return *uniqueFrameButton_; }
  platform::ui::View& frameControlBarView() const { return *frameControlBarView_; }
  SBVocalyneMainMenuOverlayView& overlayView() const { return *overlayView_; }
  SBVocalyneLayoutPickerAccessibilityElement& framePickerAccessibility() const { return *framePickerAccessibility_; }
  Mode mode() const { return mode_; }

  void selectRationButton(platform::ui::Button& button, bool selected);
  // Immediately for the pending choice; the two layout modes animate in over 0.2 s
  // and only then let the collection be touched and hand a screen reader the picker's
  // elements. Each mode tells the reader the screen has changed.
  void setFrameCollectionViewMode(Mode mode);
  // Selects the classic or the shaped mode button and moves to its mode.
  void selectFrameButton(platform::ui::Button& button);
  void layoutSubviews() override;

 private:
  void computeLayoutForCollectionView();

  std::shared_ptr<platform::ui::CollectionView> frameCollectionView_;
  std::shared_ptr<platform::ui::Button> ratioOneOneButton_;
  std::shared_ptr<platform::ui::Button> ratioSixteenNineButton_;
  std::shared_ptr<platform::ui::Button> ratioFourFiveButton_;
  std::shared_ptr<platform::ui::PageControl> pageControl_;
  std::shared_ptr<platform::ui::Label> ratioLabel_;
  std::shared_ptr<platform::ui::ImageView> leftArrowImageView_;
  std::shared_ptr<platform::ui::ImageView> rightArrowImageView_;
  std::shared_ptr<platform::ui::Button> classicFrameButton_;
  std::shared_ptr<platform::ui::Button> uniqueFrameButton_;
  std::shared_ptr<platform::ui::View> frameControlBarView_;
  std::shared_ptr<platform::ui::View> classicBackgroundView_;
  std::shared_ptr<platform::ui::View> uniqueBackgroundView_;
  std::shared_ptr<SBVocalyneMainMenuOverlayView> overlayView_;
  std::shared_ptr<platform::ui::View> frameOptionBackgroundView_;
  std::shared_ptr<SBVocalyneLayoutPickerAccessibilityElement> framePickerAccessibility_;
  Mode mode_ = ChoicePending;
};
