#pragma once

#include "platform/ui/views/View.h"

namespace platform::ui {
class GradientLayer;
class Label;
}  // namespace platform::ui

// The header of the owner's posts on the collaboration screen: a white bold title
// on a horizontal red-pink-orange gradient.
class SBCollabItemsHeader : public platform::ui::View {
 public:
  static inline const QString reuseIdentifier = QStringLiteral("SBCollabItemsHeaderID");
  static constexpr double height = 30;

  explicit SBCollabItemsHeader(const QRectF& frame = {});

  platform::ui::Label& headerLabel() const { return *headerLabel_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> headerLabel_;
  std::shared_ptr<platform::ui::GradientLayer> gradientLayer_;
};
