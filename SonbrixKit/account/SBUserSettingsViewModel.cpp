/*
 * Builds the account settings list and carries out what its rows do: opening further screens,
 * signing out and deleting the profile. Each row wraps its work in a deferred signal that finds
 * this object again through a weak pointer, so it has to be owned by a shared pointer before the
 * rows are built. The profile editor and post grid come from factories installed beforehand and
 * shared by all instances. Deleting goes through the service, a mail composer or a share sheet,
 * depending on the session's settings and on whether the device can send mail.
 */
#include "SonbrixKit/account/SBUserSettingsViewModel.h"

#include "SonbrixKit/account/SBAccountLinks.h"
#include "SonbrixKit/account/SBAccountText.h"
#include "SonbrixKit/account/SBAccountUserModel.h"
#include "SonbrixKit/account/SBEmailItemProvider.h"
#include "SonbrixKit/account/SBLogoutAction.h"
#include "SonbrixKit/account/SBUserCollaborationSettingsViewModel.h"
#include "SonbrixKit/account/SBUserSettingsItemViewModel.h"
#include "SonbrixKit/account/SBUserSettingsPushViewModel.h"
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBDevice.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/ui/controllers/ActivityViewController.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/DeviceScreen.h"

#include <QLocale>
#include <QSysInfo>

using platform::reactive::Signal;
using platform::ui::AlertAction;
using platform::ui::AlertController;

namespace {

// A function-local static is created on first use, so packages can install their screens during
// start-up without depending on the order in which globals are initialised.
SBUserSettingsViewModel::Destinations& destinations() {
  static SBUserSettingsViewModel::Destinations installed;
  return installed;
}
}  // namespace

// Each package installs its own screens: a destination left empty keeps the one installed.
void SBUserSettingsViewModel::installDestinations(Destinations destinations) {
  // The leading :: is needed because the parameter has the same name as the function and hides it.
  if (destinations.profileEditor) ::destinations().profileEditor = std::move(destinations.profileEditor);
  if (destinations.postGrid) ::destinations().postGrid = std::move(destinations.postGrid);
}

// Replaces the grid without a check, so an empty function takes the installed one away, unlike
// installDestinations.
void SBUserSettingsViewModel::installPostGrid(decltype(Destinations::postGrid) postGrid) {
  destinations().postGrid = std::move(postGrid);
}

SBUserSettingsViewModel::SBUserSettingsViewModel(std::shared_ptr<SBAccountUserModel> model,
                                                 std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(std::move(model), std::move(viewManager)) {
  setTitle(sbAccountText("Settings"));
  // One header for each section of buildRows, in the same order. Upper-casing goes through
  // QLocale, so it follows the user's language rules.
  for (const char* header : {"Account", "Collaboration Settings", "Settings"}) {
    headers_.push_back(std::make_shared<SBUserSettingsItemViewModel>(QLocale().toUpper(sbAccountText(header))));
  }
}

// Built on first request and not in the constructor: row() takes weak_from_this(), which is still
// empty during construction and would leave every row without effect.
const std::vector<SBUserSettingsViewModel::Section>& SBUserSettingsViewModel::viewModels() {
  if (viewModels_.empty()) buildRows();
  return viewModels_;
}

// Adds three sections in the order of the headers. Rows that just open something return an empty
// signal, which completes at once and frees the list for the next tap; signing out returns the
// running action instead.
void SBUserSettingsViewModel::buildRows() {
  viewModels_.push_back({
      row("Edit Profile",
          [](SBUserSettingsViewModel& self) {
            self.openProfileEditor();
            return Signal::empty();
          }),
      row("Posts you have liked",
          [](SBUserSettingsViewModel& self) {
            self.openPostList(PostList::Liked, sbAccountText("Posts you have liked"));
            return Signal::empty();
          }),
  });
  viewModels_.push_back({
      row("Collaboration Settings",
          [](SBUserSettingsViewModel& self) {
            // The choice screen works on the same user model as this one, not on a copy.
            auto choice = std::make_shared<SBUserCollaborationSettingsViewModel>(
                std::static_pointer_cast<SBAccountUserModel>(self.model()), self.viewManager());
            choice->setTitle(sbAccountText("Collaboration Settings"));
            self.viewManager()->pushViewModel(std::move(choice));
            return Signal::empty();
          }),
      row("Collaborations you have started",
          [](SBUserSettingsViewModel& self) {
            self.openPostList(PostList::StartedCollaborations, sbAccountText("Collaborations you have started"));
            return Signal::empty();
          }),
      row("Posts you have requested for collab",
          [](SBUserSettingsViewModel& self) {
            self.openPostList(PostList::RequestedCollaborations, sbAccountText("Posts you have requested for collab"));
            return Signal::empty();
          }),
  });
  viewModels_.push_back({
      row("Push Notification Settings",
          [](SBUserSettingsViewModel& self) {
            auto push =
                std::make_shared<SBUserSettingsPushViewModel>(self.user().pushSettingsToEdit(), self.viewManager());
            push->setTitle(sbAccountText("Push Notification Settings"));
            self.viewManager()->pushViewModel(std::move(push));
            return Signal::empty();
          }),
      row("Sign Out",
          [](SBUserSettingsViewModel& self) {
            auto logout = std::make_shared<SBLogoutAction>(self.model(), self.viewManager());
            // The screen closes only when the action reports true, so a logout that reports false
            // leaves the user here. The manager is captured by itself, so closing does not depend
            // on this object still being there.
            return self.viewManager()
                ->action(logout, {})
                .doNext([manager = self.viewManager()](const QVariant& loggedOut) {
                  if (loggedOut.toBool()) manager->pop();
                });
          }),
      row("Delete Profile",
          [](SBUserSettingsViewModel& self) {
            self.deleteProfile();
            return Signal::empty();
          }),
  });
}

// The cast is unchecked but holds, because the constructor accepts no other kind of model.
SBAccountUserModel& SBUserSettingsViewModel::user() const { return static_cast<SBAccountUserModel&>(*model()); }

std::shared_ptr<SBUserSettingsItemViewModel> SBUserSettingsViewModel::row(
    const char* title, std::function<Signal(SBUserSettingsViewModel&)> work) {
  auto item = std::make_shared<SBUserSettingsItemViewModel>(sbAccountText(title), viewManager());
  // Deferring makes the work run on each selection instead of once while the list is built. The
  // weak pointer avoids a ring, since this object holds its rows; if it is gone, the row completes
  // without doing anything.
  item->setSelectSignal(Signal::defer([weak = weak_from_this(), work = std::move(work)] {
    const auto self = std::static_pointer_cast<SBUserSettingsViewModel>(weak.lock());
    return self ? work(*self) : Signal::empty();
  }));
  return item;
}

void SBUserSettingsViewModel::openProfileEditor() {
  // Without an installed editor the row only logs a warning, since calling an empty std::function
  // would throw.
  if (!destinations().profileEditor) {
    SBLog("WARN", QStringLiteral("No profile editor to open"));
    return;
  }
  // The editor is handed a closure to call when it wants to close. It holds the manager weakly, so
  // an editor that outlives the manager closes nothing.
  viewManager()->pushViewController(destinations().profileEditor([manager = std::weak_ptr(viewManager())] {
    if (const auto viewManager = manager.lock()) viewManager->pop();
  }));
  // Counted only once the editor has really been pushed, not on the early return above.
  QXAAnalytics::trackEvent(QStringLiteral("FEEDPROFILEEDIT"), {});
}

// Serves all three post rows: `list` picks the posts, and the title is shown on the screen or, if
// no grid is installed, named in the log.
void SBUserSettingsViewModel::openPostList(PostList list, const QString& title) {
  if (!destinations().postGrid) {
    SBLog("WARN", QStringLiteral("No post grid to open for %1").arg(title));
    return;
  }
  viewManager()->pushViewModel(destinations().postGrid(list, title, model()->sessionModel(), viewManager()));
}

// The direct route needs a session whose settings do not ask for email. With no session, or with
// email asked for, the request goes by mail if the device can send it, and otherwise by the share
// sheet.
void SBUserSettingsViewModel::deleteProfile() {
  const auto session = model()->session();
  if (session && !session->settings().profileDeleteUseEmail()) {
    handleDeleteProfile();
  } else if (platform::ui::MailComposeViewController::canSendMail()) {
    handleDeleteProfileEmail();
  } else {
    handleDeleteProfileNoEmailSetup();
  }
}

void SBUserSettingsViewModel::handleDeleteProfile() {
  auto alert =
      AlertController::make(sbAccountText("Delete"),
                            sbAccountText("Are you sure you want to delete your profile? This action cannot be "
                                          "undone"),
                            AlertController::Style::Alert);
  // The alert can outlast this object, so its button holds it weakly and does nothing once it is
  // gone.
  const auto weak = weak_from_this();
  alert->addAction(AlertAction::make(sbAccountText("Delete"), AlertAction::Style::Destructive, [weak](AlertAction&) {
    const auto self = std::static_pointer_cast<SBUserSettingsViewModel>(weak.lock());
    if (!self) return;
    // Nothing is sent until this button is tapped; the subscription is what starts the request.
    self->model()
        ->session()
        ->deleteUserAccount()
        .deliverOn(SBModelSchedulers::main())
        .subscribe({.next = {},
                    .error =
                        [weak](const platform::foundation::Error& error) {
                          const auto self = std::static_pointer_cast<SBUserSettingsViewModel>(weak.lock());
                          if (self) self->showHandleDeleteProfileMessageWithError(error);
                        },
                    .completed =
                        [manager = self->viewManager()] {
                          // Uses the captured manager, so the screen is closed after a deletion
                          // even if this object has gone meanwhile. The error path needs the
                          // object itself to build its alert.
                          if (manager) manager->pop();
                        }});
  }));
  alert->addAction(AlertAction::make(sbAccountText("Cancel"), AlertAction::Style::Cancel));
  viewManager()->presentViewForiOSController(alert);
}

// The service's own reason follows the fixed text, so a user can tell a lost
// connection from a profile that is already gone.
void SBUserSettingsViewModel::showHandleDeleteProfileMessageWithError(const platform::foundation::Error& error) {
  // Both texts go into a single arg() call, which fills the places in one pass, so a percent sign
  // in a translation is not taken for a place.
  QString message =
      QStringLiteral("%1 (%2)").arg(sbAccountText("There was an error deleting your profile"),
                                    sbAccountText("This profile does not exist or has been processed for deletion"));
  // An empty description adds nothing, which avoids trailing blank lines in the alert.
  if (!error.description().isEmpty()) message += QStringLiteral("\n\n") + error.description();
  auto alert = AlertController::make(sbAccountText("Error"), message, AlertController::Style::Alert);
  alert->addAction(AlertAction::make(sbAccountText("OK"), AlertAction::Style::Cancel));
  viewManager()->presentViewForiOSController(alert);
}

QString SBUserSettingsViewModel::deleteProfileSubject() const {
  return QStringLiteral("%1 %2 iOS%3 %4")
      .arg(sbAccountText("Request to Delete Profile"), SBDevice::applicationVersion(), QSysInfo::productVersion(),
           SBDevice::deviceTypeVersion());
}

QString SBUserSettingsViewModel::deleteProfileIntro() const {
  return SBCoreKitConstants::localizedString(
      QStringLiteral("If you would like to delete your Vocalyne profile, please email us at %1 and confirm the "
                     "following information")
          .arg(SBAccountLinks::supportEmail()));
}

QString SBUserSettingsViewModel::deleteProfileDetails() const {
  // All four values go into one arg() call. Chained calls would search the inserted email or
  // username again and replace a "%1" found there.
  return QStringLiteral("%1: %2\n%3: %4")
      .arg(sbAccountText("Email"), user().email(), sbAccountText("Username"), user().username());
}

// The mail composer's text: the intro, a colon and a blank line, then the details.
// handleDeleteProfileNoEmailSetup puts the same parts together itself with a line break in front.
QString SBUserSettingsViewModel::deleteProfileBody() const {
  return deleteProfileIntro() + QStringLiteral(":\n\n") + deleteProfileDetails();
}

void SBUserSettingsViewModel::handleDeleteProfileEmail() {
  auto composer = std::make_shared<platform::ui::MailComposeViewController>();
  // The composer reports its ending to mailComposeController below, which dismisses it.
  composer->setMailComposeDelegate(this);
  composer->setToRecipients({SBAccountLinks::supportEmail()});
  composer->setSubject(deleteProfileSubject());
  // False marks the body as plain text, so its line breaks are kept and the username is not read
  // as HTML.
  composer->setMessageBody(deleteProfileBody(), false);
  viewManager()->presentViewForiOSController(composer);
}

void SBUserSettingsViewModel::handleDeleteProfileNoEmailSetup() {
  // This line has to name the address itself, because a share sheet has no recipient field to fill
  // in.
  const QString subject = SBCoreKitConstants::localizedString(QStringLiteral("Email")) + QLatin1Char(' ') +
                          SBAccountLinks::supportEmail() + QStringLiteral(" to delete profile");
  auto provider = std::make_shared<SBEmailItemProvider>(
      subject, QStringLiteral("\n") + deleteProfileIntro() + QStringLiteral(":\n\n") + deleteProfileDetails());
  using namespace platform::ui;
  // Two items are shared: the subject as plain text, and the provider, which holds both the
  // subject and the full request.
  auto sheet = std::make_shared<ActivityViewController>(std::vector<ActivityItem>{{subject, nullptr}, {{}, provider}});
  // Removes targets that would post the user's email and username publicly or that do not lead to
  // a mail.
  sheet->setExcludedActivityTypes({ActivityType::postToFacebook, ActivityType::postToTwitter, ActivityType::postToWeibo,
                                   ActivityType::message, ActivityType::copyToPasteboard, ActivityType::airDrop});
  const auto top = viewManager()->currentTopController();
  // On iPad a share sheet is shown as a popover and UIKit raises an exception if it has no anchor.
  // Here it is anchored to the whole view of the visible screen, or of the container when that has
  // no screen on top.
  if (DeviceScreen::main().padIdiom && top) {
    ViewController* screen = top->topViewController() ? top->topViewController() : top.get();
    sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
    sheet->popoverAnchor() = {screen->viewPointer(), screen->view().bounds()};
  }
  viewManager()->presentViewForiOSController(sheet);
}

void SBUserSettingsViewModel::mailComposeController(platform::ui::MailComposeViewController&,
                                                    platform::ui::MailComposeResult result,
                                                    const platform::foundation::Error*) {
  if (result == platform::ui::MailComposeResult::Failed) {
    auto alert = AlertController::make(
        sbAccountText("Email"), sbAccountText("There was an error emailing your content, please try again later"),
        AlertController::Style::Alert);
    alert->addAction(AlertAction::make(sbAccountText("OK"), AlertAction::Style::Cancel));
    viewManager()->presentViewForiOSController(alert);
  }
  viewManager()->dismiss();
}
