#pragma once

#include "platform/foundation/Error.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/lists/TableView.h"

#include <QList>

#include <memory>
#include <optional>

class SBReportingView;
class SBReportReasonViewModel;
class SBReportReasonsViewModel;

// The report screen: asks why the item is reported, lists the service's reasons and
// sends the chosen one, or opens the service's web form for a reason that has one.
// A failure to load, to send, or an item that is gone stops the spinner and shows
// the error. Main thread only.
class SBReportingViewController : public platform::ui::ViewController,
                                  private platform::ui::TableViewDataSource,
                                  private platform::ui::TableViewDelegate {
 public:
  static std::shared_ptr<SBReportingViewController> create(std::shared_ptr<SBReportReasonsViewModel> viewModel);
  ~SBReportingViewController() override;

  const std::shared_ptr<SBReportReasonsViewModel>& viewModel() const { return viewModel_; }
  SBReportingView& reportingView();
  // None until the first page has arrived.
  const std::optional<QList<std::shared_ptr<SBReportReasonViewModel>>>& reportReasons() const { return reportReasons_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  void showQuestion();
  void showReasons(const QVariant& page);
  void showError(const platform::foundation::Error& error);
  void showReported();

  std::shared_ptr<SBReportReasonsViewModel> viewModel_;
  std::optional<QList<std::shared_ptr<SBReportReasonViewModel>>> reportReasons_;
  platform::reactive::ScopedDisposable loading_;
  platform::reactive::ScopedDisposable loadFailures_;
  platform::reactive::ScopedDisposable sending_;
};
