#pragma once

#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class ImageView;
class Label;
class LayoutConstraint;
}  // namespace platform::ui

// The notice that the speaker stays silent during a take without headphones.
// The panel itself is the accessibility element; it is sized by two constraints
// of the screen's layout, which it adjusts to its text. Main thread.
class SBVocalyneRecordingWarningView : public platform::ui::View {
 public:
  explicit SBVocalyneRecordingWarningView(const QRectF& frame = {});

  void awakeFromNib();
  // The height fits the text (plus 16); on a screen whose shorter side is 320
  // points the panel is also made 240 wide. Called on every layout of the screen.
  void calculateHeightForWarning();

  platform::ui::ImageView& warningImageView() const { return *warningImageView_; }
  platform::ui::Label& warningLabel() const { return *warningLabel_; }
  // The constraints that size the panel; held strongly, set by the screen's layout.
  const std::shared_ptr<platform::ui::LayoutConstraint>& warningHeightContstraint() const { return heightConstraint_; }
  void setWarningHeightContstraint(std::shared_ptr<platform::ui::LayoutConstraint> constraint) {
    heightConstraint_ = std::move(constraint);
  }
  const std::shared_ptr<platform::ui::LayoutConstraint>& warningWidthContstraint() const { return widthConstraint_; }
  void setWarningWidthContstraint(std::shared_ptr<platform::ui::LayoutConstraint> constraint) {
    widthConstraint_ = std::move(constraint);
  }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> warningImageView_;
  std::shared_ptr<platform::ui::Label> warningLabel_;
  std::shared_ptr<platform::ui::LayoutConstraint> heightConstraint_;
  std::shared_ptr<platform::ui::LayoutConstraint> widthConstraint_;
};
