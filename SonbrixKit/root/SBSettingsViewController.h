#pragma once

#include "SonbrixKit/social/screens/SBBaseViewController.h"
#include "SonbrixKit/social/screens/SBWebViewController.h"
#include "SonbrixKit/social/widgets/QXAlertViewHandler.h"
#include "platform/ui/controllers/MailComposeViewController.h"
#include "platform/ui/lists/TableView.h"

#include <QUrl>

#include <functional>
#include <memory>

// The library's information screen: a question by e-mail, the store review, the
// service's pages on Facebook, Instagram and Twitter, the terms of service and the
// privacy policy, and a foot with the app's icon, the service's name and the
// version. An address that does not open says so. Main thread.
class SBSettingsViewController : public SBBaseViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public platform::ui::MailComposeDelegate,
                                 public SBWebViewControllerDelegate {
 public:
  static std::shared_ptr<SBSettingsViewController> create();

  platform::ui::TableView& tableView() const { return *tableView_; }

  void loadView() override;
  void viewDidLoad() override;

  int numberOfSections(platform::ui::TableView&) override { return 2; }
  int numberOfRows(platform::ui::TableView&, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  void showEmailViewController();
  // Pushes the in-app browser at `urlString`, titled `title` when one is given.
  void handleWebkitDisplayWithUrlString(const QString& urlString, const QString& title);
  void sbWebViewControllerDidPressDone(SBWebViewController& browser) override;
  void mailComposeController(platform::ui::MailComposeViewController& controller,
                             platform::ui::MailComposeResult result, const platform::foundation::Error* error) override;

 private:
  struct Row;
  static const Row& rowAt(const platform::ui::IndexPath& indexPath);
  // Opens `address`, else `fallback` when given; when neither opens, says so.
  void openAddress(const QUrl& address, const QUrl& fallback = {});
  void showAlert(const QString& title, const QString& message);

  std::shared_ptr<platform::ui::TableView> tableView_;
  QXAlertViewHandler alert_;
};
