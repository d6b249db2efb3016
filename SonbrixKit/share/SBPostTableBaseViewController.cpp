/*
 * Runs the post composer's screen: a table with the caption, the feed switch or privacy choices,
 * and the categories, plus the sharing of the post. The table is built from the view model on each
 * reload, and edits and choices are written back to it at once. The right navigation button
 * follows the state: Post normally, OK while the caption is edited, Cancel during an upload.
 * didPressPostButton starts an upload between beginSharing and endSharing, and the progress bar
 * exists from one to the other. Rows added by a subclass come through `delegate`, after the
 * caption row.
 */
#include "SonbrixKit/share/SBPostTableBaseViewController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/net/SBOutsideAddress.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/share/SBCollaborationIntroTableViewHeaderFooterView.h"
#include "SonbrixKit/share/SBPostHeaderFooterView.h"
#include "SonbrixKit/share/SBPostLabelProgressView.h"
#include "SonbrixKit/share/SBPostPrivacyTableCell.h"
#include "SonbrixKit/share/SBPostSwitchTableCell.h"
#include "SonbrixKit/share/SBPostTableViewDelegate.h"
#include "SonbrixKit/share/SBPostTextViewTableCell.h"
#include "SonbrixKit/share/SBShareSonbrixBaseModel.h"
#include "SonbrixKit/share/SBShareSonbrixBaseViewModel.h"
#include "SonbrixKit/social/lists/SBBasePostTableViewCell.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Keyboard.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ProgressView.h"

using namespace platform::ui;

namespace {
// These are table section numbers. The category section comes last so that it can be left out
// without renumbering the others.
enum SectionIndex { CaptionSection = 0, ChoiceSection = 1, CategorySection = 2 };
constexpr double slideSeconds = 0.3;

QString upperComposerText(const char* key) {
  return SBCoreKitConstants::localizedString(QString::fromUtf8(key)).toUpper();
}

std::shared_ptr<BarButtonItem> whiteTitled(std::shared_ptr<BarButtonItem> item) {
  item->setTitleTextAttributes(boldSonbrixShareFontWithSize(14), Qt::white);
  return item;
}
}  // namespace

// The view model must not be null: the post button reads its title right here.
SBPostTableBaseViewController::SBPostTableBaseViewController(std::shared_ptr<SBShareSonbrixBaseViewModel> viewModel)
    : viewModel_(std::move(viewModel)) {
  // The buttons reach the screen through this pointer only while it lives: the
  // navigation item that holds them is the screen's own.
  cancelButton_ =
      BarButtonItem::withImage(sbImageNamed(QStringLiteral("MenuClose"), QStringLiteral("png")).uprightBitmap(),
                               BarButtonItem::Style::Plain, [this](BarButtonItem&) { didCancel(); });
  cancelButton_->setAccessibilityLabel(SBCoreKitConstants::localizedString(QStringLiteral("Cancel")));
  navigationItem().setLeftBarButtonItem(cancelButton_);
  navigationItem().setRightBarButtonItem(postButton());
  okButton_ = whiteTitled(BarButtonItem::withTitle(upperComposerText("OK"), BarButtonItem::Style::Done,
                                                   [this](BarButtonItem&) { endCaptionEditing(); }));
  cancelPostButton_ =
      whiteTitled(BarButtonItem::withTitle(upperComposerText("Cancel"), BarButtonItem::Style::Plain,
                                           [this](BarButtonItem&) { viewModel_->cancelUploadCommand().execute(); }));
  isFirstLoad = true;
}

// Makes a new button at each call, because the title is read from the view model when the button
// is made. A change of title shows only once a new button is installed.
std::shared_ptr<BarButtonItem> SBPostTableBaseViewController::postButton() {
  return whiteTitled(BarButtonItem::withTitle(viewModel_->postButtonTitle, BarButtonItem::Style::Plain,
                                              [this](BarButtonItem&) { didPressPostButton(); }));
}

void SBPostTableBaseViewController::refreshPostButton() {
  // The OK button and the upload's Cancel button must stay in place. Nothing is lost by returning,
  // since captionDidEndEditing and endSharing both install a newly made post button.
  if (navigationItem().rightBarButtonItem() == okButton_ || isSharing()) return;
  navigationItem().setRightBarButtonItem(postButton());
}

void SBPostTableBaseViewController::loadView() {
  // Only a starting size; the table's flexible width and height let it follow the root view when
  // that is resized.
  const QRectF frame(0, 0, 320, 480);
  auto root = std::make_shared<View>(frame);
  root->setBackgroundColor(sonbrixShareGrayBackgroundColor());
  postTableView_ = std::make_shared<TableView>(frame, TableView::Style::Grouped);
  postTableView_->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
  postTableView_->setBackgroundColor(sonbrixShareGrayBackgroundColor());
  postTableView_->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
  // Each identifier must stay paired with its cell class, since cellForRow and captionCell cast
  // the dequeued cells without a check.
  postTableView_->registerCellClass(captionCellIdentifier, [](const QString& identifier) {
    return std::make_shared<SBPostTextViewTableCell>(identifier);
  });
  postTableView_->registerCellClass(switchCellIdentifier, [](const QString& identifier) {
    return std::make_shared<SBPostSwitchTableCell>(identifier);
  });
  postTableView_->registerCellClass(privacyCellIdentifier, [](const QString& identifier) {
    return std::make_shared<SBPostPrivacyTableCell>(identifier);
  });
  postTableView_->registerCellClass(categoryCellIdentifier, [](const QString& identifier) {
    return std::make_shared<SBBasePostTableViewCell>(identifier);
  });
  root->addSubview(postTableView_);
  setView(root);
}

void SBPostTableBaseViewController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  postTableView_->setDataSource(this);
  postTableView_->setDelegate(this);
  setTitle(viewModel_->title());
  // The category rows show once the categories the user may post to have arrived.
  const std::weak_ptr<ViewController> weak = weak_from_this();
  // Reloads only when the request completes; values and errors are not handled here. The weak
  // pointer lets the answer arrive after the screen is gone.
  categories_ = viewModel_->getLatestCategories()
                    .deliverOn(platform::reactive::Scheduler::main())
                    .subscribe({{}, {}, [weak] {
                                  if (const auto screen = weak.lock())
                                    static_cast<SBPostTableBaseViewController&>(*screen).postTableView_->reloadData();
                                }});
}

void SBPostTableBaseViewController::viewWillAppear(bool animated) {
  SBBaseViewController::viewWillAppear(animated);
  registerForKeyboardNotifications();
  postTableView_->reloadData();
}

void SBPostTableBaseViewController::viewWillDisappear(bool animated) {
  SBBaseViewController::viewWillDisappear(animated);
  unRegisterForKeyboardNotifications();
}

bool SBPostTableBaseViewController::categoriesShown() const {
  // Both parts matter: the categories may be wanted but not have arrived yet. Code that
  // dereferences categoryViewModels relies on rows existing only when this is true.
  return !viewModel_->shouldHideCategories() && viewModel_->categoryViewModels().has_value();
}

// The category section is counted even before its categories arrive; until then it has no rows and
// a header of height 0.
int SBPostTableBaseViewController::numberOfSections(TableView&) { return viewModel_->shouldHideCategories() ? 2 : 3; }

int SBPostTableBaseViewController::numberOfRows(TableView&, int section) {
  switch (section) {
    case CaptionSection:
      // Row 0 is the caption, so the delegate's row n is the table's row n + 1. cellForRow and
      // didSelectRow subtract the 1 again.
      return 1 + (delegate ? delegate->numberOfRows() : 0);
    case ChoiceSection:
      // The switch takes precedence: when it is offered, the privacy choices are not listed even
      // if they are enabled. cellForRow and didSelectRow test the same flag and must agree with
      // this.
      if (viewModel_->shouldShowPostToSonbrixOption) return 1;
      return viewModel_->shouldShowPrivacyOptions ? int(viewModel_->privacyViewModels().size()) : 0;
    default:
      return categoriesShown() ? int(viewModel_->categoryViewModels()->size()) : 0;
  }
}

std::shared_ptr<TableViewCell> SBPostTableBaseViewController::cellForRow(TableView& tableView,
                                                                         const IndexPath& indexPath) {
  if (indexPath.section == CaptionSection) {
    if (indexPath.row == 0) return captionCell(tableView);
    // No null check is needed, as rows after the first are counted only when there is a delegate.
    return delegate->cellForRow(tableView, indexPath.row - 1);
  }
  if (indexPath.section == ChoiceSection && viewModel_->shouldShowPostToSonbrixOption) {
    auto cell = std::static_pointer_cast<SBPostSwitchTableCell>(tableView.dequeueReusableCell(switchCellIdentifier));
    cell->setViewModel(viewModel_);
    // Switching on shows the category choices; switching off hides them.
    cell->onChange = [this] { postTableView_->reloadData(); };
    return cell;
  }
  const bool privacy = indexPath.section == ChoiceSection;
  // The cast to the base cell fits both kinds of row, because the privacy cell derives from it.
  auto cell = std::static_pointer_cast<SBBasePostTableViewCell>(
      tableView.dequeueReusableCell(privacy ? privacyCellIdentifier : categoryCellIdentifier));
  const auto& rows = privacy ? viewModel_->privacyViewModels() : *viewModel_->categoryViewModels();
  cell->setViewModel(rows.at(indexPath.row));
  cell->setAccessibilityLabel(rows.at(indexPath.row)->title());
  return cell;
}

std::shared_ptr<TableViewCell> SBPostTableBaseViewController::captionCell(TableView& tableView) {
  auto cell = std::static_pointer_cast<SBPostTextViewTableCell>(tableView.dequeueReusableCell(captionCellIdentifier));
  cell->viewModel = viewModel_;
  TextView& caption = cell->textView();
  caption.setDelegate(this);
  // Cells are reused, and each reload comes through here again. Without this test the handlers
  // would pile up and run several times for one event.
  if (!caption.hasActions()) {
    caption.addAction(EditingDidBegin, [this](Control& view) { captionDidBeginEditing(static_cast<TextView&>(view)); });
    caption.addAction(EditingDidEnd, [this](Control& view) { captionDidEndEditing(static_cast<TextView&>(view)); });
  }
  const QString text = viewModel_->captionString();
  // The placeholder is put in the text view as ordinary text, and the view model's caption stays
  // empty. So whether the placeholder is showing must be judged by captionString, not by the text
  // in the view.
  caption.setText(text.isEmpty() ? SBCoreKitConstants::localizedString(QStringLiteral("Enter caption")) : text);
  caption.setTextColor(text.isEmpty() ? QColor(Qt::lightGray) : sonbrixShareGrayTextColor());
  // Clears what a reused cell may still show from its earlier use.
  cell->postTypeImageView().setImage({});
  cell->showThumbnailOf(viewModel_->thumbnailURL);
  return cell;
}

double SBPostTableBaseViewController::heightForRow(TableView&, const IndexPath& indexPath) {
  if (indexPath.section == CaptionSection)
    return indexPath.row == 0 ? SBPostTextViewTableCell::height : subclassRowHeight;
  return indexPath.section == ChoiceSection ? choiceRowHeight : categoryRowHeight;
}

double SBPostTableBaseViewController::heightForHeader(TableView&, int section) {
  // Uses the same condition as viewForHeader, so space is kept only when there is a heading to
  // fill it.
  return section == CategorySection && categoriesShown() ? SBPostHeaderFooterView::height : 0;
}

QUrl SBPostTableBaseViewController::collaborationVideoURL() const {
  const auto& session = viewModel_->baseModel() ? viewModel_->baseModel()->session() : nullptr;
  // The settings of the model's session come first; the shared settings serve when there is no
  // model or no session.
  return (session ? session->settings() : SBSettings::sharedInstance()).collaborationVideoURL();
}

bool SBPostTableBaseViewController::showsCollaborationFooter(int section) const {
  // heightForFooter and viewForFooter both ask this, so the height and the view cannot disagree.
  // An empty video address means no footer.
  return section == ChoiceSection && viewModel_->shouldShowCollaborationVideo && !collaborationVideoURL().isEmpty();
}

double SBPostTableBaseViewController::heightForFooter(TableView&, int section) {
  return showsCollaborationFooter(section) ? SBCollaborationIntroTableViewHeaderFooterView::height : 0;
}

std::shared_ptr<View> SBPostTableBaseViewController::viewForFooter(TableView&, int section) {
  if (!showsCollaborationFooter(section)) return nullptr;
  // The footer is made once and kept, so the button gets its action only once. The address is
  // looked up at the tap, not when the footer is made.
  if (!collaborationFooter_) {
    collaborationFooter_ = std::make_shared<SBCollaborationIntroTableViewHeaderFooterView>();
    collaborationFooter_->infoButton().addAction(TouchUpInside,
                                                 [this](Control&) { SBOutsideAddress::open(collaborationVideoURL()); });
  }
  return collaborationFooter_;
}

std::shared_ptr<View> SBPostTableBaseViewController::viewForHeader(TableView&, int section) {
  if (section != CategorySection || !categoriesShown()) return nullptr;
  return std::make_shared<SBPostHeaderFooterView>();
}

void SBPostTableBaseViewController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  // The choices are fixed while an upload runs: the tap is undone without animation and nothing is
  // told of it.
  if (isSharing()) {
    tableView.deselectRow(indexPath, false);
    return;
  }
  if (indexPath.section == CaptionSection) {
    if (indexPath.row > 0) delegate->didSelectRow(indexPath.row - 1);
  } else if (indexPath.section == CategorySection || !viewModel_->shouldShowPostToSonbrixOption) {
    // Ends the editing before refreshPostButton, which does nothing while the OK button is
    // installed.
    if (indexPath.section == CategorySection) endCaptionEditing();
    const auto& rows =
        indexPath.section == ChoiceSection ? viewModel_->privacyViewModels() : *viewModel_->categoryViewModels();
    // Reached only for rows that numberOfRows counted, so the list exists and the index is in
    // range.
    rows.at(indexPath.row)->select();
    // A privacy choice may change what the post button says.
    refreshPostButton();
  }
  tableView.deselectRow(indexPath, true);
}

void SBPostTableBaseViewController::captionDidBeginEditing(TextView& textView) {
  if (viewModel_->captionString().isEmpty()) {
    textView.setText({});
    textView.setTextColor(sonbrixShareGrayTextColor());
  }
  // Points to the caption view only while it is being edited; endCaptionEditing and
  // keyboardDidShow use it to tell whether that is so.
  currentTextView_ = &textView;
  navigationItem().setRightBarButtonItem(okButton_);
}

void SBPostTableBaseViewController::captionDidEndEditing(TextView& textView) {
  if (viewModel_->captionString().isEmpty()) {
    textView.setText(SBCoreKitConstants::localizedString(QStringLiteral("Enter caption")));
    textView.setTextColor(Qt::lightGray);
  }
  currentTextView_ = nullptr;
  navigationItem().setRightBarButtonItem(postButton());
}

bool SBPostTableBaseViewController::textViewShouldChangeText(TextView& textView, int position, int length,
                                                             const QString& replacement) {
  // Works out the caption as it will be, on a copy, since the view still holds the old text: "cat"
  // with 1 unit at 1 replaced by "o" gives "cot". A refused caption changes neither the view nor
  // the view model.
  const QString caption = QString(textView.text()).replace(position, length, replacement);
  if (!acceptsCaption(caption)) return false;
  viewModel_->setCaptionString(caption);
  return true;
}

void SBPostTableBaseViewController::endCaptionEditing() {
  if (currentTextView_) currentTextView_->resignFirstResponder();
}

void SBPostTableBaseViewController::scrollViewWillBeginDragging(ScrollView&) { endCaptionEditing(); }

void SBPostTableBaseViewController::keyboardDidShow(const Notification& notification) {
  SBBaseViewController::keyboardDidShow(notification);
  const QRectF keyboard =
      view().convertRect(notification.userInfo.value(Keyboard::frameEndUserInfoKey).toRectF(), nullptr);
  // Both rectangles are in the coordinates of the screen's view. With a table from 0 to 480 and a
  // keyboard from 300 down, 180 is covered and becomes the bottom inset; a keyboard that does not
  // reach the table gives 0.
  const QRectF covered = keyboard.intersected(postTableView_->frame());
  QMarginsF inset = postTableView_->contentInset();
  postTableView_->setContentInset({0, inset.top(), 0, covered.height()});
  if (currentTextView_) postTableView_->scrollToRow({CaptionSection, 0}, TableView::ScrollPosition::Top, true);
}

void SBPostTableBaseViewController::keyboardWillHide(const Notification& notification) {
  SBBaseViewController::keyboardWillHide(notification);
  const QMarginsF inset = postTableView_->contentInset();
  postTableView_->setContentInset({inset.left(), inset.top(), inset.right(), 0});
}

void SBPostTableBaseViewController::didPressPostButton() {
  // A second press must not start another upload while one runs.
  if (isSharing()) return;
  // Comes before the command starts, so the bar is already observing the progress when the upload
  // begins.
  beginSharing();
  const std::weak_ptr<ViewController> weak = weak_from_this();
  const auto screen = [weak] { return std::static_pointer_cast<SBPostTableBaseViewController>(weak.lock()); };
  sharing_ =
      viewModel_->shareCommand()
          .execute()
          .deliverOn(platform::reactive::Scheduler::main())
          .subscribe({[screen](const QVariant& result) {
                        if (const auto self = screen()) {
                          // The buttons and the bar are restored before the result is handed on,
                          // so didFinishWithResult finds the composer out of its sharing state.
                          self->endSharing();
                          self->didFinishWithResult(result);
                        }
                      },
                      [screen](const platform::foundation::Error& error) {
                        const auto self = screen();
                        if (!self) return;
                        self->endSharing();
                        // A cancelled upload is no failure to report: the composer is restored as
                        // for other errors, but without an alert.
                        if (!SBErrorDomain::wasCanceled(error)) {
                          self->showAlertWithTitle(SBCoreKitConstants::localizedString(QStringLiteral("Share Error")),
                                                   self->shareErrorMessage(error));
                        }
                      },
                      [screen] {
                        // Also a cancelled upload: the composer stays for another try.
                        if (const auto self = screen()) self->endSharing();
                      }});
}

void SBPostTableBaseViewController::beginSharing() {
  // Marks the upload as running with an empty subscription; didPressPostButton puts the real one
  // in its place.
  sharing_.emplace();
  if (progressView_) progressView_->progressView().setProgress(0);
  // Takes away the close button for the length of the upload; endSharing puts it back.
  navigationItem().setLeftBarButtonItem(nullptr);
  showActivityWithMessage(SBCoreKitConstants::localizedString(QStringLiteral("Sharing...")));
  navigationItem().setRightBarButtonItem(cancelPostButton_);
}

void SBPostTableBaseViewController::endSharing() {
  sharing_.reset();
  navigationItem().setRightBarButtonItem(postButton());
  navigationItem().setLeftBarButtonItem(cancelButton_);
  hideLoadingScreenAnimated(true);
}

void SBPostTableBaseViewController::showActivityWithMessage(const QString& text) {
  const double width = view().bounds().width();
  if (!progressView_) {
    // A new bar starts just above the view, from -36 to 0, and is moved to the centre 18, so it
    // ends at 0 to 36. When a bar is already there, only its text changes and no second
    // observation is made.
    progressView_ = std::make_shared<SBPostLabelProgressView>(
        QRectF(0, -SBPostLabelProgressView::height, width, SBPostLabelProgressView::height));
    progressView_->progressView().setProgress(0);
    progressView_->setAutoresizingMask(FlexibleWidth);
    progressView_->setAlpha(0);
    view().addSubview(progressView_);
    progressObservation_ = viewModel_->observeProgress([this] { showProgress(); });
  }
  progressView_->titleLabel().setText(text);
  View::animate(slideSeconds, [this, width] {
    progressView_->setAlpha(1);
    progressView_->setCenter({width / 2, SBPostLabelProgressView::height / 2});
  });
}

void SBPostTableBaseViewController::showProgress() {
  if (!progressView_) return;
  progressView_->progressView().setProgress(viewModel_->progress());
  const QString label = viewModel_->progressLabel();
  // An empty label keeps the text already shown, such as the first "Sharing...".
  if (!label.isEmpty()) progressView_->titleLabel().setText(label);
}

void SBPostTableBaseViewController::hideLoadingScreenAnimated(bool animated) {
  if (!progressView_) return;
  progressObservation_.reset();
  // Emptying the member first lets a new upload make its own bar while this one still slides out.
  // It also makes a second call return at once.
  auto bar = std::move(progressView_);
  if (!animated) {
    bar->removeFromSuperview();
    return;
  }
  const double width = view().bounds().width();
  // The first block borrows `bar` by reference and so must run before this method returns. The
  // last one holds its own copy, which keeps the bar alive until it is removed after the
  // animation.
  View::animate(
      slideSeconds,
      [&bar, width] {
        bar->setAlpha(0);
        bar->setCenter({width / 2, -SBPostLabelProgressView::height / 2});
      },
      [bar](bool) { bar->removeFromSuperview(); });
}

void SBPostTableBaseViewController::showAlertWithTitle(const QString& title, const QString& message) {
  auto alert = AlertController::make(title, message, AlertController::Style::Alert);
  alert->addAction(
      AlertAction::make(SBCoreKitConstants::localizedString(QStringLiteral("OK")), AlertAction::Style::Default));
  present(alert, true);
}

// The title is shown as given, so the caller localizes it. signOut must not be empty, because
// calling an empty std::function throws.
void SBPostTableBaseViewController::confirmSignOut(const QString& title, std::function<void()> signOut) {
  const auto text = [](const char* key) { return SBCoreKitConstants::localizedString(QString::fromUtf8(key)); };
  auto alert = AlertController::make(title, text("Are you sure you want to sign out?"), AlertController::Style::Alert);
  alert->addAction(AlertAction::make(text("Cancel"), AlertAction::Style::Cancel));
  const std::weak_ptr<ViewController> weak = weak_from_this();
  alert->addAction(AlertAction::make(text("OK"), AlertAction::Style::Default, [weak, signOut](AlertAction&) {
    // signOut may use the screen, so it runs only if the screen still exists when OK is tapped.
    if (weak.lock()) signOut();
  }));
  present(alert, true);
}
