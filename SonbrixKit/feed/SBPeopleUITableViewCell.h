#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/TableViewCell.h"

#include <vector>

// A user's row in people lists: the picture in a circle, "FeedProfile.png" while it
// loads or when it fails, and the user name, both following the user. Pressed, it
// previews the user. Its view model is a std::shared_ptr<SBBaseViewModel> that is an
// SBPeopleRowViewModel. Main thread only.
class SBPeopleUITableViewCell : public platform::ui::TableViewCell, public SBViewAdapterCell {
 public:
  static inline const QString className = QStringLiteral("SBPeopleUITableViewCell");
  static QString reuseIdentifier() { return QStringLiteral("searchPeopleCell"); }
  static double heightInFrame(const QRectF&, const QVariant&) { return 58; }

  explicit SBPeopleUITableViewCell(const QString& reuseIdentifier);

  QVariant viewModel() const override { return viewModel_; }
  void setViewModel(const QVariant& viewModel) override;
  std::shared_ptr<platform::ui::ViewController> previewInLocation(const QPointF& point) override;

  platform::ui::ImageView& profileImageView() const { return imageView(); }
  platform::ui::Label& usernameLabel() const { return textLabel(); }

  void layoutSubviews() override;

 private:
  QVariant viewModel_;
  SBImageViewLoading pictureLoading_;
  std::vector<platform::reactive::ScopedDisposable> bindings_;
};
