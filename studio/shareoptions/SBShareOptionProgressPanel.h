#pragma once

#include "studio/share/SBShareOptionProgressView.h"

#include <memory>

class SBVocalyneProgressView;

// The share screens' progress overlay: a dark rounded panel with a title, the
// progress ring with its whole percentage, a spinning mode for saves of unknown
// length, and a cancel button. Main thread only.
class SBShareOptionProgressPanel : public SBShareOptionProgressView {
 public:
  static constexpr QSizeF defaultSize{220, 200};
  // The least height that holds the title, the ring with its percentage and the cancel
  // button one under the other.
  static constexpr double minimumHeight = 184;

  explicit SBShareOptionProgressPanel(const QRectF& frame = {QPointF(), defaultSize});

  platform::ui::Label& titleLabel() override { return *titleLabel_; }
  platform::ui::Button& cancelButton() override;
  platform::ui::Label& progressLabel();
  // Writes "45%" for 0.456: the percentage is truncated, never rounded up.
  void setProgress(double progress) override;
  void startAnimating() override;
  void stopAnimating() override;
  bool isAnimating() const;

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> titleLabel_;
  std::shared_ptr<SBVocalyneProgressView> ring_;
};
