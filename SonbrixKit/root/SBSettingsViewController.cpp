/*
 * Runs the information screen from two fixed tables of rows, each row pairing its text and picture
 * with the action a tap performs. loadView builds the table and its footer, viewDidLoad styles and
 * fills them, and the table then calls back for rows and taps. An action opens an outside address,
 * pushes a web page or presents a mail composer. Results come back through the delegate methods
 * and the openURL callback, where failures end in an alert.
 */
#include "SonbrixKit/root/SBSettingsViewController.h"

#include "SonbrixKit/account/SBAccountLinks.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/foundation/SBDevice.h"
#include "SonbrixKit/core/net/SBServiceConfiguration.h"
#include "SonbrixKit/root/SBSettingsCell.h"
#include "SonbrixKit/root/SBSettingsVersionView.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBImageExtensions.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QSysInfo>

#include <array>

using platform::ui::IndexPath;
using platform::ui::MailComposeResult;
using platform::ui::MailComposeViewController;
using platform::ui::TableView;

namespace {
// Must hold the footer's fixed layout, whose last line ends at 130.
constexpr double footerHeight = 150;

QString infoText(const QString& key) { return SBCoreKitConstants::localizedString(key); }
// Loaded anew at each call, so a tapped row uses the settings stored at that moment.
SBServiceConfiguration serviceLinks() {
  return SBServiceConfiguration::load(platform::foundation::UserDefaults::standard());
}
// The network's app opens at `appPrefix` followed by the account's name.
QUrl appProfile(const QString& appPrefix, const QString& account) {
  // Without an account the result is an empty QUrl, not an app address that lacks its name.
  return account.isEmpty() ? QUrl() : QUrl(appPrefix + account);
}
}  // namespace

// The text doubles as the localization key, and the image is a base name to which cellForRow adds
// "Selected" for the highlighted picture. The action receives the screen as an argument because
// the rows are static and shared by all instances, so they must not capture one.
struct SBSettingsViewController::Row {
  const char* text;
  const char* image;
  std::function<void(SBSettingsViewController&)> select;
};

// The tables are built on first use and kept for the life of the program, so the returned
// reference stays valid. Section 0 is the contact table and any other section the pages table; a
// row past a table's end makes at() throw.
const SBSettingsViewController::Row& SBSettingsViewController::rowAt(const IndexPath& indexPath) {
  using Screen = SBSettingsViewController;
  static const std::array<Row, 5> contact = {{
      {"Email Us with a Question", "SettingsEmail",
       [](Screen& screen) {
         // The composer cannot be used on a device with no mail account set up, so the user is
         // told to set one up instead.
         if (MailComposeViewController::canSendMail()) {
           screen.showEmailViewController();
         } else {
           screen.showAlert(infoText(QStringLiteral("Email Setup")),
                            infoText(QStringLiteral("Please configure your email application")));
         }
       }},
      {"Rate our app please!", "SettingsRate",
       [](Screen& screen) { screen.openAddress(QUrl(serviceLinks().appStorePage)); }},
      {"Like Us on Facebook", "SettingsFacebook",
       [](Screen& screen) { screen.openAddress(QUrl(serviceLinks().facebookPage)); }},
      {"Follow Us on Instagram", "SettingsInstagram",
       [](Screen& screen) {
         const SBServiceConfiguration service = serviceLinks();
         screen.openAddress(appProfile(QStringLiteral("instagram://user?username="), service.instagramAccount),
                            QUrl(service.instagramWebPage));
       }},
      {"Follow Us on Twitter", "SettingsTwitter",
       [](Screen& screen) {
         const SBServiceConfiguration service = serviceLinks();
         screen.openAddress(appProfile(QStringLiteral("twitter://user?screen_name="), service.twitterAccount),
                            QUrl(service.twitterWebPage));
       }},
  }};
  static const std::array<Row, 2> pages = {{
      {"Terms of Service", "SettingsTermsofService",
       [](Screen& screen) {
         screen.handleWebkitDisplayWithUrlString(SBAccountLinks::termsOfService().toString(),
                                                 infoText(QStringLiteral("Terms of Service")));
       }},
      {"Privacy Policy", "SettingsPrivacyPolicy",
       [](Screen& screen) {
         screen.handleWebkitDisplayWithUrlString(serviceLinks().privacyPolicyURL,
                                                 infoText(QStringLiteral("Privacy Policy")));
       }},
  }};
  return indexPath.section == 0 ? contact.at(indexPath.row) : pages.at(indexPath.row);
}

// The screen must be owned by a shared_ptr, because the mail, browser and address code all call
// shared_from_this.
std::shared_ptr<SBSettingsViewController> SBSettingsViewController::create() {
  return std::make_shared<SBSettingsViewController>();
}

// The footer is installed here because viewDidLoad fetches it back from the table and casts it
// without a check. Another kind of footer would need both places changed.
void SBSettingsViewController::loadView() {
  SBBaseViewController::loadView();
  tableView_ = std::make_shared<TableView>(view().bounds());
  tableView_->setAutoresizingMask(platform::ui::FlexibleWidth | platform::ui::FlexibleHeight);
  auto footer = std::make_shared<SBSettingsVersionView>(QRectF(0, 0, view().bounds().width(), footerHeight));
  tableView_->setTableFooterView(footer);
  view().addSubview(tableView_);
}

void SBSettingsViewController::viewDidLoad() {
  SBBaseViewController::viewDidLoad();
  view().setBackgroundColor(sbFeedLightBackgroundColor());
  tableView_->setBackgroundColor(sbFeedLightBackgroundColor());
  tableView_->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
  tableView_->setSeparatorColor(sbFeedLightBackgroundColor());
  // The screen may be shown outside a navigation stack, and then there is no bar to style. Changes
  // to the style take effect through applyStyle, so it comes last.
  if (auto* stack = navigationController()) {
    stack->navigationBar().style().tintColor = Qt::black;
    stack->navigationBar().style().translucent = false;
    stack->navigationBar().applyStyle();
  }
  tableView_->setDelegate(this);
  tableView_->setDataSource(this);
  tableView_->registerCellClass<SBSettingsCell>();

  const QString version =
      QStringLiteral("%1 %2").arg(infoText(QStringLiteral("Software Version")), SBDevice::applicationVersion());
  auto& footer = static_cast<SBSettingsVersionView&>(*tableView_->tableFooterView());
  footer.appIconImage().setImage(sb_currentAppIcon().bitmap());
  footer.appNameLabel().setText(QStringLiteral("Sonbrix"));
  footer.appVersionLabel().setText(version);
  setTitle(infoText(QStringLiteral("Info")));
}

// These counts must match the sizes of the two arrays in rowAt: too large a count makes at()
// throw, and too small a one hides rows.
int SBSettingsViewController::numberOfRows(TableView&, int section) { return section == 0 ? 5 : 2; }

std::shared_ptr<platform::ui::TableViewCell> SBSettingsViewController::cellForRow(TableView& tableView,
                                                                                  const IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell(SBSettingsCell::cellReuseIdentifier);
  const Row& row = rowAt(indexPath);
  const QString image = QString::fromLatin1(row.image);
  cell->textLabel().setText(infoText(QString::fromLatin1(row.text)));
  cell->imageView().setImage(sbImageNamed(image, QStringLiteral("png")).bitmap());
  // For the email row the pictures are "SettingsEmail" and, while highlighted,
  // "SettingsEmailSelected". Both are set on each call because the cell may have served another
  // row.
  cell->imageView().setHighlightedImage(
      sbImageNamed(image + QStringLiteral("Selected"), QStringLiteral("png")).bitmap());
  return cell;
}

void SBSettingsViewController::didSelectRow(TableView& tableView, const IndexPath& indexPath) {
  rowAt(indexPath).select(*this);
  // Deselected after the action, so the row is not still highlighted when the user returns.
  tableView.deselectRow(indexPath, false);
}

// Pushes the page onto this screen's stack, so the browser's own close button is hidden. An empty
// title leaves the browser's title alone.
void SBSettingsViewController::handleWebkitDisplayWithUrlString(const QString& urlString, const QString& title) {
  auto browser = SBWebViewController::create(nullptr);
  browser->setUrlString(urlString);
  browser->setWebDelegate(std::dynamic_pointer_cast<SBSettingsViewController>(shared_from_this()));
  browser->setShouldHideCloseButton(true);
  if (!title.isEmpty()) browser->setTitle(title);
  if (auto* stack = navigationController()) stack->pushViewController(browser, true);
}

// Pops only if something lies above this screen, so a Done that arrives after the browser has gone
// does not remove the screen itself.
void SBSettingsViewController::sbWebViewControllerDidPressDone(SBWebViewController&) {
  auto* stack = navigationController();
  if (stack && stack->topViewController() != this) stack->popViewController(true);
}

// Callers must first check canSendMail, as the email row does.
void SBSettingsViewController::showEmailViewController() {
  auto composer = std::make_shared<MailComposeViewController>();
  composer->setMailComposeDelegate(this);
  composer->setToRecipients({SBAccountLinks::supportEmail()});
  const QString build =
      platform::foundation::Bundle::main().objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString();
  // The subject carries the build, system version and device type for support. The four values go
  // into one arg() call, which fills the places in a single pass, so a percent sign inside a value
  // is not taken for a place marker.
  composer->setSubject(QStringLiteral("%1 %2 iOS%3 %4")
                           .arg(infoText(QStringLiteral("Question for Sonbrix")), build, QSysInfo::productVersion(),
                                SBDevice::deviceTypeVersion()));
  composer->setMessageBody(
      infoText(QStringLiteral("If you are reporting a problem, please give us your Apple device type, "
                              "iOS system version, thank you.")),
      false);
  present(composer, true);
}

// A failed mail closes the composer first, so its alert shows over this screen
// instead of being swept away with the composer.
void SBSettingsViewController::mailComposeController(MailComposeViewController& controller, MailComposeResult result,
                                                     const platform::foundation::Error*) {
  if (result != MailComposeResult::Failed) {
    controller.dismiss(true);
    return;
  }
  // The callback owns the screen, keeping it alive until the composer has closed and the alert can
  // be shown.
  auto self = std::dynamic_pointer_cast<SBSettingsViewController>(shared_from_this());
  controller.dismiss(true, [self] {
    self->showAlert(infoText(QStringLiteral("Email")),
                    infoText(QStringLiteral("There was an error emailing your content, please try again later")));
  });
}

// Tries the address, then the fallback, then shows an alert. The retry passes no further fallback,
// so there are at most two attempts. The callback holds the screen weakly, and if the screen has
// gone by then, neither the retry nor the alert happens.
void SBSettingsViewController::openAddress(const QUrl& address, const QUrl& fallback) {
  std::weak_ptr<SBSettingsViewController> weakSelf =
      std::dynamic_pointer_cast<SBSettingsViewController>(shared_from_this());
  platform::ui::Application::shared().openURL(address, [weakSelf, fallback](bool opened) {
    const auto self = weakSelf.lock();
    if (opened || !self) return;
    if (!fallback.isEmpty()) {
      self->openAddress(fallback);
      return;
    }
    self->showAlert(infoText(QStringLiteral("Cannot open link")), infoText(QStringLiteral("Please try again later")));
  });
}

// The alert merely informs, so its single button's handler does nothing.
void SBSettingsViewController::showAlert(const QString& title, const QString& message) {
  alert_.showAlertView(*this, title, message, {infoText(QStringLiteral("OK"))}, [](int) {});
}
