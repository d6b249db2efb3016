/*
 * Joins the share table to its view model by playing two parts: it supplies the table's rows, and
 * as the view model's delegate it shows the alert and the open-in menu. Both delegate calls return
 * a signal, so the view model can chain its next step onto the user's answer. The view model holds
 * its delegate weakly, so something else must keep the controller alive while a share runs.
 */
#pragma once

#include "SonbrixKit/instagram/SBShareInstagramViewModel.h"
#include "SonbrixKit/share/SBPostTableBaseViewController.h"
#include "SonbrixKit/share/SBPostTableViewDelegate.h"

#include <memory>
#include <optional>

// The Instagram share composer: the caption, the Instagram account row (sign in,
// or confirm signing out) and the post-to-feed choice. Turning that choice on while
// signed out opens Instagram's sign-in. Main thread.
class SBInstagramPostViewController : public SBPostTableBaseViewController,
                                      SBPostTableViewDelegate,
                                      public SBShareInstagramViewModelDelegate {
 public:
  static inline const QString loginCellIdentifier = QStringLiteral("SBInstagramLoginCellIdentifier");

  // The constructor is private, so outside code gets an instance already owned by a shared_ptr,
  // which the view model's weak delegate needs.
  static std::shared_ptr<SBInstagramPostViewController> create(std::shared_ptr<SBShareInstagramViewModel> viewModel);

  const std::shared_ptr<SBShareInstagramViewModel>& viewModel() const { return viewModel_; }
  void viewDidLoad() override;

  platform::reactive::Signal waitForResultShowAlert(const QString& title, const QString& message) override;
  platform::reactive::Signal presentOpenInMenu(const QUrl& file) override;

 private:
  explicit SBInstagramPostViewController(std::shared_ptr<SBShareInstagramViewModel> viewModel);

  using SBPostTableBaseViewController::cellForRow;
  using SBPostTableBaseViewController::didSelectRow;
  using SBPostTableBaseViewController::numberOfRows;
  // Overriding one overload would hide the others of that name, hence the using declarations
  // above.
  int numberOfRows() override { return 1; }
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView, int row) override;
  void didSelectRow(int row) override;
  void signIn();

  std::shared_ptr<SBShareInstagramViewModel> viewModel_;
  std::optional<platform::reactive::Disposable> loginRequests_;
  std::optional<platform::reactive::Disposable> signingIn_;
};
