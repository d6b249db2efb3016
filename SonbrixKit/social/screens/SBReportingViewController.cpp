/*
 * Runs the report screen from loading to sending. viewDidLoad subscribes to the load command, and
 * viewDidAppear executes it as long as no reasons have arrived. The resulting page becomes the
 * list from which the table's callbacks read. Choosing a row either pushes a web form or sends the
 * report, which ends in a confirmation or an error. Results are delivered on the main scheduler,
 * and the callbacks hold the screen weakly.
 */
#include "SonbrixKit/social/screens/SBReportingViewController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/screens/SBReportReasonViewModel.h"
#include "SonbrixKit/social/screens/SBReportReasonsViewModel.h"
#include "SonbrixKit/social/screens/SBReportingTableViewCell.h"
#include "SonbrixKit/social/screens/SBReportingView.h"
#include "SonbrixKit/social/screens/SBViewControllerExtensions.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;
using platform::reactive::Signal;

namespace {
// Returns a reference, so the strings are static and outlive the call. They are keys for
// localizedString, not yet the text shown.
const QString& questionFor(int reportType) {
  static const QString account = QStringLiteral("Why are you reporting this account?");
  static const QString post = QStringLiteral("Why are you reporting this post?");
  static const QString comment = QStringLiteral("Why are you reporting this comment?");
  switch (reportType) {
    case SBReportReasonsViewModel::Account:
      return account;
    case SBReportReasonsViewModel::Post:
      return post;
    default:
      return comment;
  }
}
}  // namespace

std::shared_ptr<SBReportingViewController> SBReportingViewController::create(
    std::shared_ptr<SBReportReasonsViewModel> viewModel) {
  auto screen = std::make_shared<SBReportingViewController>();
  screen->setTitle(SBCoreKitConstants::localizedString(QStringLiteral("Report")));
  screen->viewModel_ = std::move(viewModel);
  return screen;
}

SBReportingViewController::~SBReportingViewController() {
  // Asking for the view could load it, so an unloaded one is left alone. In a loaded one the table
  // still points at this object as data source and delegate, and must drop both in case it
  // outlives the screen.
  if (isViewLoaded()) {
    reportingView().reportTableView().setDataSource(nullptr);
    reportingView().reportTableView().setDelegate(nullptr);
  }
}

// Relies on loadView, which installs an SBReportingView as the view.
SBReportingView& SBReportingViewController::reportingView() { return static_cast<SBReportingView&>(view()); }

void SBReportingViewController::loadView() {
  // Only a starting size; the flexible width and height let the view follow its container.
  auto reporting = std::make_shared<SBReportingView>(QRectF(0, 0, 320, 480));
  reporting->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  reporting->reportTableView().registerCellClass<SBReportingTableViewCell>();
  setView(std::move(reporting));
}

void SBReportingViewController::viewDidLoad() {
  // The subscriptions below are kept in members of this screen, so a strong capture would keep the
  // screen alive through its own members.
  const std::weak_ptr<SBReportingViewController> weakSelf =
      std::static_pointer_cast<SBReportingViewController>(shared_from_this());
  navigationItem().setLeftBarButtonItem(BarButtonItem::withImage(
      sb_PNGImageNamed(QStringLiteral("MenuClose")).bitmap(), BarButtonItem::Style::Plain,
      [viewModel = std::weak_ptr<SBBaseViewModel>(viewModel_)](BarButtonItem&) {
        if (const auto reasons = std::static_pointer_cast<SBReportReasonsViewModel>(viewModel.lock()))
          reasons->doneCommand().execute();
      }));
  TableView& table = reportingView().reportTableView();
  table.setDataSource(this);
  table.setDelegate(this);
  // No value means not loaded yet, which is different from a loaded but empty list: the first
  // makes the appearance methods start the spinner and the load, the second does not.
  reportReasons_.reset();
  showQuestion();

  // Both subscriptions are made here, before viewDidAppear executes the command, so that no result
  // of the first load is missed.
  const auto load = viewModel_->loadCommand();
  // Each execution is a signal of its own; switchToLatest follows the newest, so a page from an
  // earlier load cannot replace a later one. Failures come separately, through the command's
  // errors.
  loading_ = load.executionSignals()
                 .switchToLatest()
                 .deliverOn(SBModelSchedulers::main())
                 .subscribeNext([weakSelf](const QVariant& page) {
                   if (const auto self = weakSelf.lock()) self->showReasons(page);
                 });
  loadFailures_ = load.errors().deliverOn(SBModelSchedulers::main()).subscribeNext([weakSelf](const QVariant& failure) {
    if (const auto self = weakSelf.lock()) self->showError(failure.value<platform::foundation::Error>());
  });
}

void SBReportingViewController::showQuestion() {
  reportingView().setQuestion(
      AttributedString(SBCoreKitConstants::localizedString(questionFor(viewModel_->reportType())),
                       mediumSBFeedFontWithSize(14), sbFeedDarkTextColor()));
}

void SBReportingViewController::viewWillAppear(bool animated) {
  ViewController::viewWillAppear(animated);
  // After a page has arrived, returning from a web form neither shows the spinner nor loads again.
  if (!reportReasons_) reportingView().activityIndicatorView().startAnimating();
}

void SBReportingViewController::viewDidAppear(bool animated) {
  ViewController::viewDidAppear(animated);
  // A failed load leaves the reasons unset, so the next appearance of the screen tries again.
  if (!reportReasons_) viewModel_->loadCommand().execute();
}

void SBReportingViewController::showReasons(const QVariant& value) {
  const auto page = value.value<std::shared_ptr<SBPagination>>();
  QList<std::shared_ptr<SBReportReasonViewModel>> reasons;
  // A value without a page leaves the list empty. It still counts as loaded, so the table shows no
  // rows and no further load starts.
  if (page) reasons = page->records<SBReportReasonViewModel>();
  // Stored before reloadData, because the table's callbacks read the rows from this member.
  reportReasons_ = reasons;
  reportingView().reportTableView().reloadData();
  reportingView().activityIndicatorView().stopAnimating();
}

void SBReportingViewController::showError(const platform::foundation::Error& error) {
  reportingView().activityIndicatorView().stopAnimating();
  sb_presentError(weak_from_this(), error);
}

void SBReportingViewController::showReported() {
  reportingView().activityIndicatorView().stopAnimating();
  auto alert = AlertController::make(QString(), SBCoreKitConstants::localizedString(QStringLiteral("Reported")),
                                     AlertController::Style::Alert);
  // Dismissing the alert runs the same command as the close button. The view model is captured
  // weakly, so the alert does not keep it alive.
  alert->addAction(AlertAction::make(QStringLiteral("OK"), AlertAction::Style::Cancel,
                                     [viewModel = std::weak_ptr<SBBaseViewModel>(viewModel_)](AlertAction&) {
                                       if (const auto reasons =
                                               std::static_pointer_cast<SBReportReasonsViewModel>(viewModel.lock()))
                                         reasons->doneCommand().execute();
                                     }));
  present(alert, true);
}

int SBReportingViewController::numberOfRows(TableView&, int) {
  // Zero rows until the reasons arrive, which also keeps the other row callbacks from reading an
  // unset list.
  return reportReasons_ ? int(reportReasons_->size()) : 0;
}

std::shared_ptr<TableViewCell> SBReportingViewController::cellForRow(TableView& tableView, const IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBReportingTableViewCell>(
      tableView.dequeueReusableCell(SBReportingTableViewCell::cellReuseIdentifier));
  // The index is in range as long as the table was reloaded after the list last changed, as
  // showReasons does.
  cell->setViewModel(reportReasons_->at(indexPath.row));
  return cell;
}

double SBReportingViewController::heightForRow(TableView& tableView, const IndexPath& indexPath) {
  return SBReportingTableViewCell::heightInFrame(tableView.frame(), *reportReasons_->at(indexPath.row));
}

void SBReportingViewController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  const auto reason = reportReasons_->at(indexPath.row);
  // A reason with a web form is not sent from here: the form is pushed instead, and the spinner
  // stays off.
  if (reason->hasURL()) {
    reason->handleWebDetail();
    return;
  }
  reportingView().activityIndicatorView().startAnimating();
  const auto report = reason->handleReportWithReason();
  // The item is held weakly by its reason and may be gone by now. showError also stops the spinner
  // started above.
  if (!report) {
    showError(SBError::mediaNotAvailable());
    return;
  }
  const std::weak_ptr<SBReportingViewController> weakSelf =
      std::static_pointer_cast<SBReportingViewController>(shared_from_this());
  // Only the first value counts, and it brings up the confirmation. If the signal completes
  // without a value, the last callback still stops the spinner; after a value it merely stops it a
  // second time. The subscription is kept in a member so that it ends with the screen.
  sending_ = report->take(1)
                 .deliverOn(SBModelSchedulers::main())
                 .subscribe({
                     [weakSelf](const QVariant&) {
                       if (const auto self = weakSelf.lock()) self->showReported();
                     },
                     [weakSelf](const platform::foundation::Error& error) {
                       if (const auto self = weakSelf.lock()) self->showError(error);
                     },
                     [weakSelf] {
                       if (const auto self = weakSelf.lock())
                         self->reportingView().activityIndicatorView().stopAnimating();
                     },
                 });
}
