#pragma once

#include "platform/ui/views/View.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// The foot of the library's information screen: the app's icon, the service's name
// and the version line, centred.
class SBSettingsVersionView : public platform::ui::View {
 public:
  explicit SBSettingsVersionView(const QRectF& frame);

  platform::ui::ImageView& appIconImage() const { return *appIconImage_; }
  platform::ui::Label& appNameLabel() const { return *appNameLabel_; }
  platform::ui::Label& appVersionLabel() const { return *appVersionLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> appIconImage_;
  std::shared_ptr<platform::ui::Label> appNameLabel_;
  std::shared_ptr<platform::ui::Label> appVersionLabel_;
};
