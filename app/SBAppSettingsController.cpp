/*
 * Drives the information screen: a table whose rows open help, mail, settings, social pages, web
 * pages and store sheets for other apps. Ordinary rows come from static tables that pair a title
 * and icon with an action, and didSelectRow runs the action on this controller. The other-apps
 * section works with integer codes instead: the display array gives their order, and a code is an
 * index into the app list. Web pages go through stored members, which are filled before the segue
 * is performed and read back in prepareForSegue. Language decides whether the help row and one of
 * the apps are offered.
 */
#include "app/SBAppSettingsController.h"
#include "studio/common/SBHostServices.h"

#include "app/SBAppAccessSettingsController.h"
#include "app/SBAppBackdrop.h"
#include "app/SBAppLinkOpener.h"
#include "app/SBAppLinks.h"
#include "app/SBAppSettingsView.h"
#include "app/SBSettingsEmailItemProvider.h"
#include "platform/foundation/Localization.h"
#include "platform/services/HelpCenter.h"
#include "platform/ui/controllers/ActivityViewController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/StoreProductViewController.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBAppSettingsCardCell.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBWebBrowserController.h"

#include <QGuiApplication>
#include <QLocale>

#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
const QString fromScreenKey = QStringLiteral("fromScreen");
const QString fromScreenValue = QStringLiteral("vocalyneSettings");
const QColor systemLightGrey(170, 170, 170);
constexpr double standardRowHeight = 48;
// Taken off the table's width when an app row's text is measured; it has to cover what the label
// cannot use, or the text wraps into more lines than the row has room for.
constexpr double appTextMargin = 96;
constexpr double appTextMaximumHeight = 320;
constexpr double appRowPadding = 16;

// One of the maker's other apps; the store identifier and link are configuration of the build.
struct OtherApp {
  // Appended to the translated "Get " as it stands, while the description is a localization key.
  QString name;
  QString icon;
  // Analytics event sent when the app's row is tapped, before its store sheet is shown.
  QString event;
  QString description;
  QString storeItemIdentifier;
};

// An app's position here is its code, which getAppDisplayArray spells out as numbers. Inserting or
// reordering entries changes what those numbers mean, so both have to change together.
const std::vector<OtherApp>& otherApps() {
  static const std::vector<OtherApp> apps = {
      {"Quadlume", "SettingsQuadlume", "AppQuadlumeShow", "Photo collages in a grid", "1000000001"},
      {"Lentrix", "SettingsLentrix", "AppLentrixShow", "Lenses and looks for your camera", "1000000002"},
      {"Subtilo", "SettingsSubtilo", "AppSubtiloShow", "Subtitles for your videos", "1000000003"},
      {"Backdrift", "SettingsBackdrift", "AppBackdriftShow", "Backgrounds for your videos", "1000000004"},
      {"Tessily", "SettingsTessily", "AppTessilyShow", "Patterns and tile art", "1000000005"},
      {"Blendora", "SettingsBlendora", "AppBlendoraShow", "Blend photos and videos", "1000000006"},
      {"Cuewell", "SettingsCuewell", "AppCuewellShow", "A teleprompter for creators", "1000000007"},
      {"Chantrel", "SettingsChantrel", "AppChantrelShow", "Sing along with lyrics", "1000000008"},
  };
  return apps;
}

// Null for a code outside the list. Callers pass -1 when a row has no code, and they turn the null
// into an empty text, an empty image or no action.
const OtherApp* otherApp(int code) {
  return code >= 0 && code < int(otherApps().size()) ? &otherApps()[code] : nullptr;
}

// An unknown language counts as English, so the help row and the language-dependent app are then
// offered.
QString currentLanguage() {
  const QString language = platform::foundation::Localization::currentLanguage();
  return language.isEmpty() ? QStringLiteral("en") : language;
}

QString bundleVersion() { return QXDevice::applicationVersion(); }
}  // namespace

// One ordinary row. The title is a localization key and the icon a bundle image name. The action
// receives the controller as an argument rather than capturing it, which lets all instances of the
// screen share the static tables.
struct SBAppSettingsController::Row {
  QString title;
  QString icon;
  std::function<void(SBAppSettingsController&, const IndexPath&)> select;
  // False turns off the selection style, so the row shows no highlight but still runs its action.
  bool highlights = true;
};

std::shared_ptr<SBAppSettingsController> SBAppSettingsController::create() {
  // The constructor is private, so std::make_shared cannot be used. Shared ownership is required,
  // because didSelectRow calls shared_from_this.
  return std::shared_ptr<SBAppSettingsController>(new SBAppSettingsController());
}

SBAppSettingsController::SBAppSettingsController() : SBViewController(FromStoryboard{}) {
  setTitle(QLocale().toUpper(localizedString(QStringLiteral("Information"))));
  auto close = BarButtonItem::withImage(sbBundleImage(QStringLiteral("MenuClose")), BarButtonItem::Style::Plain,
                                        [this](BarButtonItem&) { didPressDoneButton(); });
  close->setAccessibilityLabel(localizedString(QStringLiteral("Close Menu")));
  navigationItem().setLeftBarButtonItem(close);
  // The app list is worked out once per screen, so a language change shows up there when a new
  // screen is created.
  appDisplayArray_ = getAppDisplayArray();
  isFirstLoad = true;
  registerSegue(showTermsSegue, SegueKind::Show, [] { return SBWebBrowserController::create(); });
  registerSegue(showRecordSettingsSegue, SegueKind::Show, [] {
    // The hook is looked up when the segue builds its screen, not here, so it may be installed
    // after this controller was created. Without a hook the factory returns null.
    const auto screen = SBHostServices::hooks().recordSettingsScreen;
    return screen ? screen() : nullptr;
  });
}

// The cast relies on loadView, which installs a view of exactly this type.
SBAppSettingsView& SBAppSettingsController::settingsView() { return static_cast<SBAppSettingsView&>(view()); }

void SBAppSettingsController::loadView() {
  auto settings = std::make_shared<SBAppSettingsView>();
  // The view is made in code, so its set-up step is called by hand before it becomes the
  // controller's view.
  settings->awakeFromNib();
  setView(settings);
}

void SBAppSettingsController::viewDidLoad() {
  SBViewController::viewDidLoad();
  SBAppSettingsView& settings = settingsView();
  TableView& table = settings.settingsTableView();
  table.registerCellClass(cellIdentifier, [](const QString& identifier) {
    return std::make_shared<SBAppSettingsCardCell>(TableViewCell::Style::Default, identifier);
  });
  table.setDataSource(this);
  table.setDelegate(this);
  const QString versionLine =
      QStringLiteral("%1 %2").arg(localizedString(QStringLiteral("Software Version")), bundleVersion());
  settings.appSubTitleLabel().setText(versionLine);
  // Joins the app's name and the version line into one spoken label, such as "Vocalyne, Software
  // Version 2.1" for version 2.1.
  settings.versionView().setAccessibilityLabel(QStringLiteral("%1, %2").arg(QStringLiteral("Vocalyne"), versionLine));
}

void SBAppSettingsController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  appCheckNetworkAvailability();
  // The backdrop is set up at the first appearance alone. The flag is cleared even without an
  // image, so the image has to be set before the screen is shown.
  if (isFirstLoad && !backgroundBlurImage_.isNull()) {
    sbShowBackdrop(view(), settingsView().settingsTableView(), backgroundBlurImage_);
  }
  isFirstLoad = false;
}

void SBAppSettingsController::viewWillDisappear(bool animated) {
  // Pairs with the check started in viewWillAppear.
  appStopCheckNetworkAvailability();
  SBViewController::viewWillDisappear(animated);
}

// Returns references to static tables, built at the first call and alive until the program ends,
// so callers may hold the result. The titles stay untranslated here; cellForRow translates them
// each time it fills a cell.
const std::vector<SBAppSettingsController::Row>& SBAppSettingsController::rowsOfSection(int section) const {
  using C = SBAppSettingsController;
  // Makes the action of a web page row. Page and title key are captured by value, because the
  // action is kept in a static table and outlives the arguments. The title is translated at the
  // tap.
  auto web = [](const QString& page, const QString& titleKey) {
    return [page, titleKey](C& c, const IndexPath&) {
      c.handleWebkitDisplayWithUrlString(page, localizedString(titleKey));
    };
  };
  static const std::vector<Row> first = {
      {"Help Center", "SettingsHelp", [](C& c, const IndexPath&) { c.openHelp(); }},
      {"Email Us with a Question", "SettingsEmailSelected",
       [](C& c, const IndexPath&) {
         // Decided at the tap, not when the table is built: a device that can send mail gets the
         // composer, another one the share sheet.
         if (MailComposeViewController::canSendMail()) {
           c.showEmailViewController();
         } else {
           c.handleEmailWithQuestion();
         }
       }},
      {"Please rate our App!", "SettingsRateSelected", [](C& c, const IndexPath&) { c.rateApp(); }},
      {"Microphone Settings", "InputOptions", [](C& c, const IndexPath&) { c.openMicrophoneSettings(); }},
      {"Camera, Microphone & Photos", "EnableCamera", [](C& c, const IndexPath&) { c.openAccessSettings(); }},
      {"Share Vocalyne with a Friend PLEASE!", "SettingsSendShare",
       [](C& c, const IndexPath& indexPath) { c.shareWithFriend(indexPath); }},
  };
  // Leaves out the first entry, so the help row has to stay first in the table above.
  static const std::vector<Row> firstWithoutHelp(first.begin() + 1, first.end());
  static const std::vector<Row> social = {
      {"Follow Us on Instagram", "SettingsInstagramSelected",
       [](C& c, const IndexPath&) { c.openSocialPage(SBAppLinks::instagramAppPage, SBAppLinks::instagramWebPage); }},
      {"Like Us on Facebook", "SettingsFacebookSelected",
       [](C& c, const IndexPath&) { c.openApplicationWithLink(QUrl(SBAppLinks::facebookWebPage)); }, false},
      {"Follow Us on Twitter", "SettingsTwitterSelected",
       [](C& c, const IndexPath&) { c.openSocialPage(SBAppLinks::twitterAppPage, SBAppLinks::twitterWebPage); }},
      {"Subscribe to us on YouTube", "SettingsYouTubeSelected",
       [](C& c, const IndexPath&) { c.openApplicationWithLink(QUrl(SBAppLinks::youTubeChannel)); }},
  };
  static const std::vector<Row> pages = {
      {"About This Version", "SettingsAboutSelected",
       [](C& c, const IndexPath&) {
         // The title is put together from the app's name and version instead of being looked up as
         // a key, so this row does not use the web helper.
         c.handleWebkitDisplayWithUrlString(SBAppLinks::attributionPage,
                                            QStringLiteral("%1 %2").arg(QStringLiteral("Vocalyne"), bundleVersion()));
       }},
      {"Terms of Service", "SettingsTermsofServiceSelected",
       web(SBAppLinks::termsOfServicePage, QStringLiteral("Terms of Service"))},
      {"Privacy Policy", "SettingsPrivacyPolicySelected",
       web(SBAppLinks::privacyPolicyPage, QStringLiteral("Privacy Policy"))},
  };
  // An empty table to refer to, since the method returns a reference and cannot return a
  // temporary.
  static const std::vector<Row> none;
  // The other-apps section is handled by the callers before they get here; an unknown section has
  // no rows.
  switch (section) {
    case 0:
      // Six rows when the language is English, five otherwise. The choice is made at each call, so
      // row numbers shift by one between the two: row 0 is help in the first case and the mail
      // question in the second.
      return isInSupportedHelpCenterLanguage() ? first : firstWithoutHelp;
    case 1:
      return social;
    case 3:
      return pages;
    default:
      return none;
  }
}

int SBAppSettingsController::numberOfRows(TableView&, int section) {
  return section == otherAppsSection ? int(appDisplayArray_.size()) : int(rowsOfSection(section).size());
}

std::shared_ptr<TableViewCell> SBAppSettingsController::cellForRow(TableView& tableView, const IndexPath& indexPath) {
  auto cell = std::static_pointer_cast<SBAppSettingsCardCell>(tableView.dequeueReusableCell(cellIdentifier));
  // A reused cell may come from the other kind of row, so the line count, font shrinking and
  // selection style are put back before the branches below change them.
  cell->setAccessoryView(nullptr);
  cell->textLabel().setText(QString());
  cell->textLabel().setNumberOfLines(1);
  cell->textLabel().setAdjustsFontSizeToFitWidth(true);
  cell->setSelectionStyle(TableViewCell::SelectionStyle::Default);
  if (indexPath.section == otherAppsSection) {
    // A row beyond the array gives -1, which leads to blank text and no image rather than a failed
    // access.
    const int code = appDisplayArray_.value(indexPath.row, -1);
    // App rows wrap over as many lines as they need and keep their font size, since heightForRow
    // measures the text at full size.
    cell->textLabel().setNumberOfLines(0);
    cell->textLabel().setAdjustsFontSizeToFitWidth(false);
    const AttributedString text = getAttributedStringForAppLink(code);
    cell->textLabel().setAttributedText(text);
    cell->imageView().setImage(imageForAppLink(code));
    // The same image serves both states, so the icon does not change while the row is highlighted.
    cell->imageView().setHighlightedImage(imageForAppLink(code));
    cell->setAccessibilityLabel(text.string());
  } else {
    // Bounds-checked access: a row number outside the table throws instead of reading past its
    // end.
    const Row& row = rowsOfSection(indexPath.section).at(indexPath.row);
    const QString title = localizedString(row.title);
    const QImage icon = sbBundleImage(row.icon);
    cell->textLabel().setText(title);
    cell->imageView().setImage(icon);
    cell->imageView().setHighlightedImage(icon);
    cell->setAccessibilityLabel(title);
    if (!row.highlights) cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
  }
  cell->setDisplayForFirstRow(false);
  cell->setDisplayForLastRow(false);
  return cell;
}

double SBAppSettingsController::heightForRow(TableView& tableView, const IndexPath& indexPath) {
  if (indexPath.section != otherAppsSection) return standardRowHeight;
  const QRectF used = getAttributedStringForAppLink(appDisplayArray_.value(indexPath.row, -1))
                          .boundingRect({tableView.bounds().width() - appTextMargin, appTextMaximumHeight});
  return std::ceil(used.height()) + appRowPadding;
}

void SBAppSettingsController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  // An action may lead to the screen being let go. This reference keeps the controller alive until
  // the row has been deselected and the method returns.
  const auto keepAlive = shared_from_this();
  if (indexPath.section == otherAppsSection) {
    // A missing code becomes -1, for which openAppLinkForApp does nothing.
    openAppLinkForApp(appDisplayArray_.value(indexPath.row, -1));
  } else if (const auto& rows = rowsOfSection(indexPath.section); indexPath.row < int(rows.size())) {
    rows[indexPath.row].select(*this, indexPath);
  }
  tableView.deselectRow(indexPath, false);
}

void SBAppSettingsController::didPressDoneButton() {
  // The screen does not close itself: it tells its delegate, and without a delegate the button has
  // no effect.
  if (settingsDelegate_) settingsDelegate_->sbAppSettingsControllerDidCancel(*this);
}

// Opens the help center and records where it was opened from: "helpCell" for the row, "fromEmail"
// after the mail composer. The tracked language is fixed to English because both callers check for
// it first.
void SBAppSettingsController::presentHelpCenter(const QString& action) {
  platform::services::HelpCenter::shared().showHelpCenter({{QStringLiteral("showedArticles"), true}});
  SBAppAnalytics::sharedInstance().track(QStringLiteral("SettingsHelpMenu"),
                                         {{QStringLiteral("Action"), action},
                                          {QStringLiteral("Language"), QStringLiteral("en")},
                                          {QStringLiteral("showedArticles"), true}});
}

void SBAppSettingsController::openHelp() {
  // The network is checked at the tap, so the row stays visible when offline but opens nothing.
  if (isInSupportedHelpCenterLanguage() && appNetworkStatus != SBNetworkStatus::NotReachable)
    presentHelpCenter(QStringLiteral("helpCell"));
}

QString SBAppSettingsController::questionLine(const QString& lead, const QString& name, const QString& model) {
  return QStringLiteral("%1 %2 %3 iOS%4 %5")
      .arg(lead, name, bundleVersion(), QXDevice::deviceSingleton().osVersion(), model);
}

void SBAppSettingsController::showEmailViewController() {
  auto composer = std::make_shared<MailComposeViewController>();
  // Makes this controller receive the result; it is also the one that closes the composer, in
  // mailComposeController.
  composer->setMailComposeDelegate(this);
  composer->setToRecipients({SBAppLinks::supportEmail});
  composer->setSubject(questionLine(localizedString(QStringLiteral("Question")),
                                    QGuiApplication::applicationDisplayName(), QXDevice::deviceSingleton().type()));
  composer->setMessageBody(
      localizedString(QStringLiteral(
          "If you are reporting a problem, please give us your Apple device type, iOS system version, thank you.")),
      false);
  present(composer, true);
}

// A failed mail first closes the composer, so the alert shows over this screen
// rather than being swept away with the composer.
void SBAppSettingsController::mailComposeController(MailComposeViewController& controller, MailComposeResult result,
                                                    const platform::foundation::Error*) {
  if (result == MailComposeResult::Failed) {
    controller.dismiss(true, [this] {
      showAlertControllerOKWithTitle(
          localizedString(QStringLiteral("Error")),
          localizedString(QStringLiteral("There was an error emailing your question, please try again later")));
    });
    return;
  }
  // Any result other than a failure ends here. The help center is opened from the completion,
  // after the composer has gone, and under the same two conditions as from the help row.
  controller.dismiss(true, [this] {
    if (appNetworkStatus != SBNetworkStatus::NotReachable && isInSupportedHelpCenterLanguage())
      presentHelpCenter(QStringLiteral("fromEmail"));
  });
}

// The way to ask a question when the device cannot send mail: a share sheet whose item provider
// carries the subject and body. The support address is part of the subject, as this path sets no
// recipient.
void SBAppSettingsController::handleEmailWithQuestion() {
  auto provider = std::make_shared<SBSettingsEmailItemProvider>();
  const QString emailText = localizedString(QStringLiteral("Email"));
  provider->setSubject(emailText + QLatin1Char(' ') + SBAppLinks::supportEmail);
  provider->setBody(questionLine(emailText, QStringLiteral("Vocalyne"), QXDevice::deviceTypeVersion()));
  auto sheet = std::make_shared<ActivityViewController>(std::vector<ActivityItem>{{{}, provider}});
  // Takes out the social, message, pasteboard and nearby-sharing targets, which do not suit a
  // question to support.
  sheet->setExcludedActivityTypes({ActivityType::postToFacebook, ActivityType::postToTwitter, ActivityType::postToWeibo,
                                   ActivityType::message, ActivityType::copyToPasteboard, ActivityType::airDrop});
  if (traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad) {
    sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
    // On a pad the sheet is a popover and needs an anchor. This method is not told which row was
    // tapped, so the whole view serves.
    sheet->popoverAnchor() = {viewPointer(), view().bounds()};
  }
  present(sheet, true);
}

void SBAppSettingsController::openApplicationWithLink(const QUrl& link) { sbOpenApplicationWithLink(*this, link); }

// The app page is a prefix that the account name completes, while the web page is a full address
// already. The web page is used when no installed program can open the app link.
void SBAppSettingsController::openSocialPage(const QString& appPage, const QString& webPage) {
  const QUrl app(appPage + SBAppLinks::socialAccountName);
  openApplicationWithLink(Application::shared().canOpenURL(app) ? app : QUrl(webPage));
}

// The review page asks for the write-review action on every system we run on.
void SBAppSettingsController::rateApp() { openApplicationWithLink(QUrl(SBAppLinks::writeReviewPage)); }

void SBAppSettingsController::openMicrophoneSettings() { performSegue(showRecordSettingsSegue); }

void SBAppSettingsController::openAccessSettings() {
  // Does nothing when the screen is not inside a navigation stack.
  if (NavigationController* stack = navigationController())
    stack->pushViewController(SBAppAccessSettingsController::create(), true);
}

// Shares the store link with the referral campaign appended. The row's index path is needed for
// placing the popover on a pad.
void SBAppSettingsController::shareWithFriend(const IndexPath& indexPath) {
  auto sheet = std::make_shared<ActivityViewController>(
      std::vector<ActivityItem>{{QUrl(SBAppLinks::appStorePage + SBAppLinks::referFriendCampaign), nullptr}});
  sheet->setCompletionWithItemsHandler([](const QString& activityType, bool completed) {
    // A sheet closed without sharing is not tracked.
    if (completed) {
      SBAppAnalytics::sharedInstance().track(QStringLiteral("SettingsReferFriend"),
                                             {{QStringLiteral("ActivityType"), activityType}});
    }
  });
  if (traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad) {
    TableView& table = settingsView().settingsTableView();
    const TableViewCell* cell = table.cellForRow(indexPath);
    sheet->setModalPresentationStyle(ModalPresentationStyle::Popover);
    // The cell's bounds are converted to the coordinates of the anchor view. The table may have no
    // cell for the row, and then the whole view is the anchor.
    sheet->popoverAnchor() = {viewPointer(), cell ? cell->convertRect(cell->bounds(), &view()) : view().bounds()};
  }
  present(sheet, true);
}

// Codes in display order, each an index into otherApps. Code 7 appears just for the languages its
// app supports, and codes 1 and 2 swap places between the lists. Row 4, for example, is code 7 in
// the first list and code 6 in the second.
QList<int> SBAppSettingsController::getAppDisplayArray() const {
  if (isInSupportedChantrelLanguage()) return {5, 0, 2, 1, 7, 6, 3, 4};
  return {5, 0, 1, 2, 6, 3, 4};
}

bool SBAppSettingsController::isInSupportedChantrelLanguage() {
  static const QStringList languages = {"de", "en", "es", "fr", "ja", "pt", "pt-PT", "ru", "zh-Hant"};
  // Compares whole tags, so a regional form such as "en-GB" does not match "en"; a region counts
  // when it is listed itself, as "pt-PT" is.
  return languages.contains(currentLanguage());
}

bool SBAppSettingsController::isInSupportedHelpCenterLanguage() { return currentLanguage() == QLatin1String("en"); }

bool SBAppSettingsController::isUSCountryiPhone() { return QLocale().territory() == QLocale::UnitedStates; }

// The translated lead-in keeps its trailing space, because the name follows directly. An unknown
// code gives an empty string.
QString SBAppSettingsController::stringForAppLink(int code) const {
  const OtherApp* app = otherApp(code);
  return app ? localizedString(QStringLiteral("Get ")) + app->name : QString();
}

QString SBAppSettingsController::detailStringForAppLink(int code) const {
  const OtherApp* app = otherApp(code);
  return app ? localizedString(app->description) : QString();
}

QImage SBAppSettingsController::imageForAppLink(int code) const {
  const OtherApp* app = otherApp(code);
  return app ? sbBundleImage(app->icon) : QImage();
}

// Title on the first line, smaller grey description on the second. Both cellForRow and
// heightForRow use this text, so a change of font or wording here keeps the measured height in
// step with what is shown.
AttributedString SBAppSettingsController::getAttributedStringForAppLink(int code) const {
  const platform::ui::Font titleFont = sbAppMediumFontWithSize(14);
  AttributedString text(stringForAppLink(code), titleFont, sbAppLightTextColor());
  text.append(QStringLiteral("\n"), titleFont, sbAppLightTextColor());
  text.append(detailStringForAppLink(code), sbAppRegularFontWithSize(12), systemLightGrey);
  return text;
}

void SBAppSettingsController::openAppLinkForApp(int code) {
  const OtherApp* app = otherApp(code);
  // Stops before tracking, so a row without an app sends no event.
  if (!app) return;
  SBAppAnalytics::sharedInstance().track(app->event, {{fromScreenKey, fromScreenValue}});
  displayAppOverlay(app->storeItemIdentifier, app->name, localizedString(app->description));
}

void SBAppSettingsController::displayAppOverlay(const QString& itemIdentifier, const QString& name,
                                                const QString& summary) {
  // Shows the store page over this screen instead of leaving the app. The name and summary are
  // handed over along with the item identifier.
  auto sheet = std::make_shared<StoreProductViewController>();
  sheet->loadProduct(itemIdentifier);
  sheet->setProductDetails(name, summary);
  present(sheet, true);
}

// The segue carries no arguments, so title and address are stored first and prepareForSegue picks
// them up. Both have to be set before performSegue, or the browser would get those of the page
// opened before.
void SBAppSettingsController::handleWebkitDisplayWithUrlString(const QString& urlString, const QString& title) {
  titleString_ = QLocale().toUpper(title);
  urlToOpen_ = urlString;
  performSegue(showTermsSegue);
}

void SBAppSettingsController::prepareForSegue(StoryboardSegue& segue, const QVariant&) {
  // The recording settings segue also passes through here. Returning early keeps the cast below to
  // the segue whose factory makes a web browser screen.
  if (segue.identifier() != showTermsSegue) return;
  auto& browser = static_cast<SBWebBrowserController&>(segue.destinationViewController());
  browser.setTitle(titleString_);
  browser.setUrlString(urlToOpen_);
}
