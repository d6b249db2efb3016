#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "platform/ui/views/View.h"

#include <memory>

namespace platform::ui {
class Label;
}  // namespace platform::ui
class SBBaseViewModel;

// A 68-point band over the partner apps that invites the user to make content with
// any of them.
class SBAppsHeader : public platform::ui::View, public SBViewAdapterCell {
 public:
  static inline const QString className = QStringLiteral("SBAppsHeader");
  static QString reuseIdentifier() { return className; }
  static double heightInFrame(const QRectF&, const QVariant&) { return 68; }

  explicit SBAppsHeader(const QString& reuseIdentifier = className);

  QVariant viewModel() const override;
  void setViewModel(const QVariant& viewModel) override;
  platform::ui::Label& headerTitleLabel() const { return *headerTitleLabel_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> headerTitleLabel_;
  std::shared_ptr<SBBaseViewModel> viewModel_;
};
