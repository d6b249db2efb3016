#pragma once

#include "platform/ui/views/View.h"

#include <QUrl>

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// The head of the sign-in form: the host's icon over its title (bold white with a dark
// shadow) and a short subtitle, as tall as the subtitle needs. Main thread only.
class SBUserSignInTableHeaderView : public platform::ui::View {
 public:
  static constexpr double iconSide = 40;
  // The room the icon and the title take above the subtitle.
  static constexpr double fixedHeight = 78;
  static constexpr double subtitleMaximumHeight = 80;

  SBUserSignInTableHeaderView();

  platform::ui::ImageView& signInImageView() const { return *signInImageView_; }
  platform::ui::Label& signInHeaderTitleLabel() const { return *signInHeaderTitleLabel_; }
  platform::ui::Label& signInSubTitleLabel() const { return *signInSubTitleLabel_; }

  // Shows the picture at the file `iconURL` (none when it cannot be read), the title
  // and the subtitle; with a subtitle the header takes `width` and the height it needs.
  void show(const QUrl& iconURL, const QString& title, const QString& subtitle, double width);
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> signInImageView_;
  std::shared_ptr<platform::ui::Label> signInHeaderTitleLabel_;
  std::shared_ptr<platform::ui::Label> signInSubTitleLabel_;
};
