/*
 * Runs the post screen: a table for caption, song, privacy and account, a second table for mention
 * matches, and an embedded grid of share options. The first appearance builds the video content
 * and the view model that both tables read, and gives the same content to the grid. When the grid
 * starts rendering it reports here and the screen locks itself; the grid then hands over an
 * upload, whose progress and outcome go back through its completion. beginSharing() and
 * endSharing() bracket that time, and showingMoreOptions_ records whether the share succeeded.
 */
#include "studio/post/SBAppPostShareController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBErrorDomain.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/people/SBUserMentionModel.h"
#include "SonbrixKit/people/SBUserMentionViewModel.h"
#include "SonbrixKit/share/SBCollaborationIntroTableViewHeaderFooterView.h"
#include "SonbrixKit/share/SBPostPrivacyTableCell.h"
#include "SonbrixKit/share/SBPostTableCell.h"
#include "SonbrixKit/share/SBPostTextViewTableCell.h"
#include "SonbrixKit/share/SBShareSonbrixModel.h"
#include "SonbrixKit/share/SBShareSonbrixViewModel.h"
#include "SonbrixKit/share/SBSharedResult.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/CollectionView.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBHelpPage.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/post/Logging.h"
#include "studio/post/SBAppPostCategorySelectController.h"
#include "studio/post/SBAppPostShareView.h"
#include "studio/post/SBSharePostMentionTagCell.h"
#include "studio/post/SBSharePostMusicTagCell.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/shareoptions/SBAppPostOptionsShareController.h"

#include <QLocale>

using platform::foundation::Error;
using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// Looks a text up in the app's own strings, while libraryText() asks SonbrixKit's. A key has to go
// through the helper whose table holds it.
QString postText(const char* key) { return localizedString(QString::fromUtf8(key)); }
QString libraryText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromUtf8(key)); }
QString upper(const QString& text) { return QLocale().toUpper(text); }

constexpr double songRowHeight = 56;
constexpr double privacyTitleRowHeight = 32;
constexpr double privacyRowHeight = 58;
constexpr double accountRowHeight = 44;
constexpr double accountHeaderHeight = 32;
constexpr double mentionRowHeight = 50;
}  // namespace

std::shared_ptr<SBAppPostShareController> SBAppPostShareController::create(std::shared_ptr<SBSession> session) {
  return std::shared_ptr<SBAppPostShareController>(new SBAppPostShareController(std::move(session)));
}

SBAppPostShareController::SBAppPostShareController(std::shared_ptr<SBSession> session) : session_(std::move(session)) {
  // Makes the first viewWillAppear() build the content and the view model; later appearances keep
  // them.
  isFirstLoad = true;
  okButton_ = BarButtonItem::withTitle(upper(libraryText("OK")), BarButtonItem::Style::Done,
                                       [this](BarButtonItem&) { endCaptionEditing(); });
  okButton_->setTitleTextAttributes(boldSonbrixShareFontWithSize(14), Qt::white);
  grid_ = SBAppPostOptionsShareController::create();
  // The picker is created anew for each segue, and prepareForSegue() then gives it its delegate
  // and view model.
  registerSegue(categorySelectSegue, SegueKind::Show, [] { return SBAppPostCategorySelectController::create(); });
}

// The song picker is held weakly and may outlive this screen, so its plain delegate pointer is
// cleared before it can dangle.
SBAppPostShareController::~SBAppPostShareController() {
  if (const auto picker = songPicker_.lock()) picker->setMusicDelegate(nullptr);
}

void SBAppPostShareController::setVocalyneVideoView(std::weak_ptr<SBVocalyneVideoView> view) {
  grid_->setVocalyneVideoView(std::move(view));
}

void SBAppPostShareController::loadView() {
  mainShareView_ = std::make_shared<SBAppPostShareView>();
  setView(mainShareView_);
}

void SBAppPostShareController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  setTitle(upper(postText("Share")));
  TableView& table = mainShareView_->postTableView();
  table.registerCellClass(captionCellIdentifier,
                          [](const QString& id) { return std::make_shared<SBPostTextViewTableCell>(id); });
  table.registerCellClass(musicTagCellIdentifier,
                          [](const QString& id) { return std::make_shared<SBSharePostMusicTagCell>(id); });
  table.registerCellClass(privacyCellIdentifier,
                          [](const QString& id) { return std::make_shared<SBPostPrivacyTableCell>(id); });
  table.registerCellClass(loginCellIdentifier, [](const QString& id) { return std::make_shared<SBPostTableCell>(id); });
  // Both tables use this screen as data source and delegate, so the callbacks below compare the
  // table's address to tell which one is asking.
  table.setDataSource(this);
  table.setDelegate(this);
  TableView& mentions = mainShareView_->mentionTableView();
  mentions.registerCellClass(mentionCellIdentifier,
                             [](const QString& id) { return std::make_shared<SBSharePostMentionTagCell>(id); });
  mentions.setDataSource(this);
  mentions.setDelegate(this);
  mainShareView_->permissionView().setPermissionDelegate(this);

  // The embedded grid reports to this screen.
  grid_->setShareDelegate(std::dynamic_pointer_cast<SBAppPostOptionsShareControllerDelegate>(shared_from_this()));
  addChildViewController(grid_);
  mainShareView_->shareOptionContainerView().addSubview(grid_->viewPointer());
}

// The content is built here because setupDefaultSBContent() asks for the navigation controller,
// which may not be known when the view loads. It has to precede the reload, as the rows come from
// the view model. Reloading on every appearance picks up choices made on screens pushed from this
// one.
void SBAppPostShareController::viewWillAppear(bool animated) {
  SBBaseViewController::viewWillAppear(animated);
  if (isFirstLoad) {
    isFirstLoad = false;
    setupDefaultSBContent();
  }
  mainShareView_->postTableView().reloadData();
  registerForKeyboardNotifications();
}

void SBAppPostShareController::viewWillDisappear(bool animated) {
  SBBaseViewController::viewWillDisappear(animated);
  unRegisterForKeyboardNotifications();
}

// The content is created and given to the grid even without a session. The view model then stays
// null, which leaves the tables empty and makes an upload report an error at once.
void SBAppPostShareController::setupDefaultSBContent() {
  if (!session_) session_ = SBSession::sharedInstance();
  const auto& session = session_;
  const SBSettings& settings = session ? session->settings() : SBSettings::sharedInstance();
  const QVariant collaborators = grid_->collaborativeMetaData();
  const QString original = grid_->metaCollabPostID();
  // A post counts as a collaboration only when both the collaborators and the original post's ID
  // are present; with one of them missing it becomes a plain video.
  content_ = collaborators.isValid() && !original.isEmpty()
                 ? std::make_shared<SBVideoContent>(settings, collaborators.toStringList(), original)
                 : std::make_shared<SBVideoContent>(settings);
  grid_->setVideoContent(content_);
  if (!session) {
    qCWarning(lcPost) << "no session to post through";
    return;
  }
  NavigationController* stack = navigationController();
  auto navigation = stack ? std::static_pointer_cast<NavigationController>(stack->shared_from_this()) : nullptr;
  auto viewManager = std::make_shared<SBViewManager>(navigation, false);
  // The model shares content_ with the grid, so edits made in the table and the grid's work apply
  // to the same object.
  auto model = std::make_shared<SBShareSonbrixModel>(SBSessionModel::create(session->registry()), content_);
  viewModel_ = std::make_shared<SBShareSonbrixViewModel>(std::move(model), std::move(viewManager));
  viewModel_->thumbnailURL = thumbnailURL_;
  // The view model's own load at its creation cannot keep what arrives; this one can.
  categories_.emplace(viewModel_->getLatestCategories().subscribe({}));
  setupMentionChecking();
}

// ---------------------------------------------------------------------------------
// The post table.

int SBAppPostShareController::numberOfSections(TableView& tableView) {
  return &tableView == &mainShareView_->mentionTableView() ? 1 : 3;
}

// Zero rows without a view model means the tables ask for no cells, which is why the row methods
// can use viewModel_ unchecked. The caption section holds the caption and the song, and the
// privacy count includes the title row.
int SBAppPostShareController::numberOfRows(TableView& tableView, int section) {
  if (!viewModel_) return 0;
  if (&tableView == &mainShareView_->mentionTableView()) return int(viewModel_->mentionsResult().size());
  switch (section) {
    case CaptionSection:
      return 2;
    case PrivacySection:
      return int(viewModel_->privacyViewModels().size());
    default:
      return 1;
  }
}

std::shared_ptr<TableViewCell> SBAppPostShareController::cellForRow(TableView& tableView, const IndexPath& indexPath) {
  if (&tableView == &mainShareView_->mentionTableView()) {
    auto cell =
        std::static_pointer_cast<SBSharePostMentionTagCell>(tableView.dequeueReusableCell(mentionCellIdentifier));
    const auto& users = viewModel_->mentionsResult();
    // The matches may have changed since the table counted them, so a row past the end gets an
    // empty cell rather than an invalid access.
    cell->setMentionViewModel(indexPath.row < users.size()
                                  ? std::make_shared<SBUserMentionViewModel>(
                                        std::make_shared<SBUserMentionModel>(users.at(indexPath.row),
                                                                             viewModel_->shareModel()->sessionModel()),
                                        viewModel_->viewManager())
                                  : nullptr);
    return cell;
  }
  if (indexPath.section == CaptionSection) return indexPath.row == 0 ? captionCell(tableView) : songCell(tableView);
  if (indexPath.section == PrivacySection) {
    auto cell = std::static_pointer_cast<SBPostPrivacyTableCell>(tableView.dequeueReusableCell(privacyCellIdentifier));
    const auto& row = viewModel_->privacyViewModels().at(indexPath.row);
    cell->setViewModel(row);
    cell->setAccessibilityLabel(row->title());
    return cell;
  }
  auto cell = std::static_pointer_cast<SBPostTableCell>(tableView.dequeueReusableCell(loginCellIdentifier));
  cell->setViewModel(viewModel_->userViewModel());
  return cell;
}

double SBAppPostShareController::heightForRow(TableView& tableView, const IndexPath& indexPath) {
  if (&tableView == &mainShareView_->mentionTableView()) return mentionRowHeight;
  switch (indexPath.section) {
    case CaptionSection:
      return indexPath.row == 0 ? SBPostTextViewTableCell::height : songRowHeight;
    case PrivacySection:
      return indexPath.row == 0 ? privacyTitleRowHeight : privacyRowHeight;
    default:
      return accountRowHeight;
  }
}

// Only the account section of the post table has a header; the mention table gets zero for its
// single section.
double SBAppPostShareController::heightForHeader(TableView& tableView, int section) {
  return &tableView == &mainShareView_->postTableView() && section == AccountSection ? accountHeaderHeight : 0;
}

// Under the privacy choices, while the library has a collaboration video to point to.
bool SBAppPostShareController::showsCollaborationFooter(TableView& tableView, int section) const {
  if (&tableView != &mainShareView_->postTableView() || section != PrivacySection) return false;
  const SBSettings& settings = session_ ? session_->settings() : SBSettings::sharedInstance();
  return viewModel_ && viewModel_->shouldShowCollaborationVideo && !settings.collaborationVideoURL().isEmpty();
}

// The height and the view depend on the same test, so a footer never gets space without a view or
// a view without space.
double SBAppPostShareController::heightForFooter(TableView& tableView, int section) {
  return showsCollaborationFooter(tableView, section) ? SBCollaborationIntroTableViewHeaderFooterView::height : 0;
}

std::shared_ptr<View> SBAppPostShareController::viewForFooter(TableView& tableView, int section) {
  if (!showsCollaborationFooter(tableView, section)) return nullptr;
  // Built once and reused. Adding the action outside this block would open the help page several
  // times for one tap after a few reloads.
  if (!collaborationFooter_) {
    collaborationFooter_ = std::make_shared<SBCollaborationIntroTableViewHeaderFooterView>();
    Button& info = collaborationFooter_->infoButton();
    info.setImage(sbBundleImage(QStringLiteral("MenuSettings")));
    info.addAction(TouchUpInside, [this](Control&) { showCollaborationHelp(); });
  }
  return collaborationFooter_;
}

void SBAppPostShareController::showCollaborationHelp() {
  sbPresentHelpPage(*this, SBVocalyneSettings::sharedSettings().collaborationHelpURL());
}

// Mention rows are handled first, because their section number 0 would otherwise be taken for the
// caption section. What remains after the caption and privacy sections is the account row, which
// asks before signing out.
void SBAppPostShareController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  if (&tableView == &mainShareView_->mentionTableView()) return handleMentionMatch(indexPath.row);
  if (indexPath.section == CaptionSection) {
    if (indexPath.row == 1) didSelectSongRow();
    return;
  }
  if (indexPath.section == PrivacySection) {
    // The title row chooses nothing.
    if (indexPath.row == 0) return;
    viewModel_->privacyViewModels().at(indexPath.row)->select();
    // The title takes row 0, so options count from row 1: a tap on row 2 selects the model at
    // index 2 and sets share option mode 1.
    grid_->setShareOptionMode(indexPath.row - 1);
    return;
  }
  auto alert = AlertController::make(libraryText("Vocalyne"), libraryText("Are you sure you want to sign out?"),
                                     AlertController::Style::Alert);
  // The alert may outlast the screen, so its action holds the screen weakly and does nothing once
  // it is gone.
  const std::weak_ptr<ViewController> weak = weak_from_this();
  alert->addAction(AlertAction::make(libraryText("OK"), AlertAction::Style::Default, [weak](AlertAction&) {
    const auto screen = std::static_pointer_cast<SBAppPostShareController>(weak.lock());
    if (!screen) return;
    if (screen->session_) screen->session_->logout();
    screen->grid_->closeGrid();
  }));
  alert->addAction(AlertAction::make(libraryText("Cancel"), AlertAction::Style::Cancel));
  present(alert, true);
}

// This screen is the delegate of both tables. While the mention list is up the caption stays in
// editing, so the user can scroll to a name without losing the list.
void SBAppPostShareController::scrollViewWillBeginDragging(ScrollView&) {
  if (!mainShareView_->isMentionListShown()) endCaptionEditing();
}

// ---------------------------------------------------------------------------------
// Sharing.

void SBAppPostShareController::beginSharing() {
  sharing_ = true;
  // The formatted caption has to be in the view model before the upload reads it; when there is
  // none, an empty string is stored. The lines after it block edits and ways back until
  // endSharing().
  if (viewModel_) viewModel_->setCaptionString(viewModel_->getFormattedCaptionString().value_or(QString()));
  mainShareView_->postTableView().setUserInteractionEnabled(false);
  navigationItem().setLeftBarButtonItem(nullptr);
  navigationItem().setHidesBackButton(true);
}

// Callers set showingMoreOptions_ beforehand, as it picks the way out. Without a successful share
// the back button returns. After one it stays hidden and a close button takes its place.
void SBAppPostShareController::endSharing() {
  sharing_ = false;
  mainShareView_->postTableView().setUserInteractionEnabled(true);
  if (!showingMoreOptions_) {
    navigationItem().setHidesBackButton(false);
    return;
  }
  auto close = BarButtonItem::withImage(sbBundleImage(QStringLiteral("MenuClose")), BarButtonItem::Style::Plain,
                                        [this](BarButtonItem&) { didPressDoneButton(); });
  close->setTintColor(Qt::white);
  close->setAccessibilityLabel(postText("Close"));
  navigationItem().setLeftBarButtonItem(close);
  auto& settings = SBVocalyneSettings::sharedSettings();
  // Counts successful shares only up to two: 0 becomes 1, 1 becomes 2, and from then on the value
  // stays.
  if (settings.rateCount() <= 1) settings.setRateCount(settings.rateCount() + 1);
}

void SBAppPostShareController::sbAppPostOptionsShareControllerDidBeginRendering(ViewController&) { beginSharing(); }

void SBAppPostShareController::sbAppPostOptionsShareControllerDidHaveErrorRendering(ViewController&) { endSharing(); }

// The upload runs in this screen's view model, not in the grid, so the cancellation has to be
// passed on.
void SBAppPostShareController::sbAppPostOptionsShareControllerDidCancelRendering(ViewController&) {
  endSharing();
  if (viewModel_) viewModel_->cancelUploadCommand().execute();
}

// Connects the grid's completion to the view model's share command. Progress goes out through
// report, and the three handlers below cover a result, an error and an end without a result.
// Without a view model the completion still gets a final call with progress 1, so the grid is not
// left waiting.
void SBAppPostShareController::sbAppPostOptionsShareControllerHandleUploadWithCompletion(ViewController&,
                                                                                         UploadCompletion completion) {
  if (!viewModel_) {
    endSharing();
    return completion(libraryText("Error..."), nullptr, 1);
  }
  // Holding the model weakly keeps this closure from prolonging the model's life while the model
  // is being observed.
  const auto report = [model = std::weak_ptr(viewModel_), completion] {
    if (const auto viewModel = model.lock()) completion(viewModel->progressLabel(), nullptr, viewModel->progress());
  };
  progressObservation_ = viewModel_->observeProgress(report);
  // Called once directly, so the grid has a label and a value before the first change arrives.
  report();
  const std::weak_ptr<ViewController> weak = weak_from_this();
  const auto screen = [weak] { return std::static_pointer_cast<SBAppPostShareController>(weak.lock()); };
  // Keeping the subscription in a member ties it to this screen, and a new upload replaces the
  // former one. The handlers touch views, hence the delivery on the main scheduler.
  upload_.emplace(viewModel_->shareCommand()
                      .execute()
                      .deliverOn(platform::reactive::Scheduler::main())
                      .subscribe({[screen, completion](const QVariant& value) {
                                    const auto self = screen();
                                    if (!self) return;
                                    // Observation stops before the final completion, so no late
                                    // progress report can follow it. The flag is set before
                                    // endSharing(), which reads it to choose the close button.
                                    self->progressObservation_.reset();
                                    self->showingMoreOptions_ = true;
                                    self->endSharing();
                                    completion(libraryText("Uploading..."),
                                               value.value<std::shared_ptr<SBSharedResult>>(), 1);
                                    self->enlargeGrid();
                                  },
                                  [screen, completion](const Error& error) {
                                    const auto self = screen();
                                    if (!self) return;
                                    self->progressObservation_.reset();
                                    self->showingMoreOptions_ = false;
                                    self->endSharing();
                                    completion(libraryText("Error..."), nullptr, 1);
                                    // A cancelled upload still ends the sharing state and informs
                                    // the grid, but shows no alert, as the user asked for it.
                                    if (!SBErrorDomain::wasCanceled(error)) self->showShareError(error);
                                  },
                                  [screen] {
                                    const auto self = screen();
                                    // After a result the first handler has already cleaned up, so
                                    // only an end without a result goes on to unlock the screen.
                                    if (!self || self->showingMoreOptions_) return;
                                    self->progressObservation_.reset();
                                    self->endSharing();
                                  }}));
}

// The new layout is requested first and applied inside the animation, which makes the change of
// size move instead of jump. The title and the grid's own layout follow when it has finished.
void SBAppPostShareController::enlargeGrid() {
  mainShareView_->setGridEnlarged(true);
  const auto grid = grid_;
  View::animate(
      0.2,
      [this, grid] {
        mainShareView_->layoutIfNeeded();
        grid->optionCollectionView().setAlpha(0);
      },
      [weak = weak_from_this(), this, grid](bool) {
        // The captured this may be used only after this check, since the screen can be gone when
        // the animation ends.
        if (weak.expired()) return;
        setTitle(upper(postText("More")));
        grid->computeLayoutForShareViewVertical();
      });
}

// A failed share closes the screen: confirming the alert first cleans up the grid's audio files
// and then closes the grid.
void SBAppPostShareController::showShareError(const Error& error) {
  auto alert = AlertController::make(postText("Share Error"), error.description(), AlertController::Style::Alert);
  const std::weak_ptr<ViewController> weak = weak_from_this();
  alert->addAction(AlertAction::make(libraryText("OK"), AlertAction::Style::Default, [weak](AlertAction&) {
    const auto screen = std::static_pointer_cast<SBAppPostShareController>(weak.lock());
    if (!screen) return;
    screen->grid_->audioFileExport().cleanAudioFiles();
    screen->grid_->closeGrid();
  }));
  present(alert, true);
}

// ---------------------------------------------------------------------------------
// Leaving.

void SBAppPostShareController::didPressDoneButton() { grid_->didPressDoneButton(); }

// ---------------------------------------------------------------------------------
// The photo-library permission sheet.

void SBAppPostShareController::sbAppPostOptionsShareControllerDidRequestCameraRollAccess(ViewController&) {
  // Reloading before the sheet appears lets its button state reflect the current permission, which
  // may have changed since the last time.
  mainShareView_->permissionView().permissionTableView().reloadData();
  mainShareView_->showPhotoPermissionView(true, true);
}

// Only the button at index 0 can show as selected, and only while access to the photo library is
// granted.
bool SBAppPostShareController::sbAppPermissionViewButtonAtIndexSelected(qint64 index) {
  return index == 0 && SBAppShareConnect::userAuthorizedLibraryAccessPHPhoto();
}

// The cancel button just hides the sheet. Any other button hides it and resumes the pending save
// when access exists already, and otherwise asks for access first.
void SBAppPostShareController::sbAppPermissionViewDidSelectButton(qint64 index) {
  if (index == SBAppPermissionView::cancelButtonIndex) return mainShareView_->showPhotoPermissionView(false, true);
  const auto granted = [this] {
    mainShareView_->showPhotoPermissionView(false, true);
    grid_->completeSaveToDevice();
  };
  if (SBAppShareConnect::userAuthorizedLibraryAccessPHPhoto()) return granted();
  // The status passed in is ignored and the permission is queried again, so both paths rest on the
  // same test. granted uses the screen directly and may run only after the check for expiry.
  SBAppShareConnect::requestAuthorizationAccessPHPhoto([weak = weak_from_this(), this, granted](int64_t) {
    if (weak.expired()) return;
    if (SBAppShareConnect::userAuthorizedLibraryAccessPHPhoto()) return granted();
    showPhotoLibraryAlert();
  });
}

void SBAppPostShareController::showPhotoLibraryAlert() {
  const QString message = postText("You need to allow access to your photos for this app, please go to") +
                          QLatin1Char('\n') + postText("SETTINGS > PRIVACY > PHOTOS") + QLatin1Char('\n') +
                          postText("to allow access to them");
  auto alert = AlertController::make(postText("Camera Roll"), message, AlertController::Style::Alert);
  // OK is the alert's only action, so dismissing it leads on to the system settings, provided the
  // application can open that address.
  alert->addAction(AlertAction::make(postText("OK"), AlertAction::Style::Cancel, [](AlertAction&) {
    const QUrl settings(Application::openSettingsURLString);
    if (Application::shared().canOpenURL(settings)) Application::shared().openURL(settings);
  }));
  present(alert, true);
}

// ---------------------------------------------------------------------------------
// The category picker.

void SBAppPostShareController::prepareForSegue(StoryboardSegue& segue, const QVariant& sender) {
  // The type of the destination tells the category picker from other screens, which are left to
  // the base class. The picker stores a plain pointer to this screen as its delegate.
  if (auto* picker = dynamic_cast<SBAppPostCategorySelectController*>(&segue.destinationViewController())) {
    picker->setCategoryDelegate(this);
    picker->setViewModel(viewModel_);
    return;
  }
  SBBaseViewController::prepareForSegue(segue, sender);
}

void SBAppPostShareController::sbAppPostCategorySelectControllerDidSelectCategoryAtIndex(ViewController&,
                                                                                         qint64 index) {
  selectedCatIndex_ = index;
  // The pop waits for the next turn of the main queue, because the picker still deselects the row
  // in its table after this call returns. The weak pointer covers the case that this screen is
  // gone by then.
  platform::foundation::DispatchQueue::main().async([weak = weak_from_this(), this] {
    if (weak.expired()) return;
    if (NavigationController* stack = navigationController()) stack->popViewController(true);
  });
}
