#pragma once

#include "platform/ui/controllers/ViewController.h"

#include <QString>

namespace platform::ui {
class Label;
}

// A tab's screen that shows one centred notice: where no service is set up, or where
// the tab's own screens are not part of this version yet.
class SBSocialTabPlaceholder : public platform::ui::ViewController {
 public:
  // The notice of a tab with no service configured: what to configure.
  static QString unreachableNotice();
  static std::shared_ptr<SBSocialTabPlaceholder> create(const QString& title, const QString& notice);

  const QString& notice() const { return notice_; }
  void viewDidLoad() override;

 private:
  explicit SBSocialTabPlaceholder(QString notice) : notice_(std::move(notice)) {}

  QString notice_;
};
