#include "app/SBAppBlackBarStack.h"
#include "app/SBAppLinks.h"
#include "app/SBAppSettingsController.h"
#include "app/SBAppSettingsView.h"
#include "platform/foundation/Localization.h"
#include "platform/net/Reachability.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/services/HelpCenter.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/controllers/ActivityViewController.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/StoreProductViewController.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBAppSettingsCardCell.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBWebBrowserController.h"
#include "tests/support/TemporaryHome.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace platform::foundation;
using namespace platform::net;
using namespace platform::services;
using namespace platform::ui;

namespace {
// Stands in for whoever opened the screen and counts how often it is told of a cancel, so that a
// double call would show as 2.
class Opener : public SBAppSettingsControllerDelegate {
 public:
  int cancels = 0;
  void sbAppSettingsControllerDidCancel(SBAppSettingsController&) override { ++cancels; }
};

class SBAppSettingsControllerTest : public testsupport::TemporaryHomeTest {
 protected:
  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<SBAppSettingsController> screen;
  std::shared_ptr<NavigationController> navigation;
  TestDriver driver{*window};
  std::vector<QUrl> opened;
  // The flag source reads this through the fixture, so a test goes offline by setting it to 0; a
  // screen already open learns of it at the next poll.
  Reachability::Flags route = Reachability::Reachable;

  void SetUp() override {
    Application::resetShared();
    Application::shared().setURLOpener([this](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
    Reachability::setFlagSource([this](const QHostAddress&) { return route; });
    // Analytics and help logs are shared by the whole process, and their counts and last records
    // are compared below, so each test starts with them empty.
    AnalyticsClient::sharedInstance().clearRecords();
    HelpCenter::shared().log().clear();
    // Mail is off unless a test turns it on, whatever the test before it left.
    MailComposer::shared().setCanSendMail(false);
  }
  void TearDown() override {
    Localization::setPreferredLanguages({});
    // The source and the URL opener both capture this fixture, so they may not stay in shared
    // objects after it has gone.
    Reachability::setFlagSource({});
    Application::resetShared();
  }
  // The language is set before the screen is created, so that its title and rows are built in it.
  // A further call replaces the screen in the same window, which lets one test go through several
  // languages.
  void open(const QString& language = QStringLiteral("en")) {
    Localization::setPreferredLanguages({language});
    screen = SBAppSettingsController::create();
    navigation = std::make_shared<NavigationController>(screen);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
  }
  TableView& table() { return screen->settingsView().settingsTableView(); }
  // Asks the screen for each row rather than the table for its visible cells, so rows out of view
  // are listed too. Only the label's first line is kept: "Get Quadlume\nPhoto collages in a grid"
  // gives "Get Quadlume".
  QStringList titles(int section) {
    QStringList shown;
    for (int row = 0; row < table().numberOfRows(section); ++row) {
      shown << screen->cellForRow(table(), {section, row})->accessibilityLabel().section('\n', 0, 0);
    }
    return shown;
  }
  // Taps the row with exactly this label, scrolling until it is found. It takes at most 20 steps
  // of 150 points, 3000 in all, and always in the same direction, so a row already scrolled past
  // is not found again. A missing row gives false.
  bool tapRow(const QString& label) {
    View* row = driver.findByLabel(label);
    for (int step = 0; !row && step < 20; ++step) {
      driver.scroll(table(), {0, 150});
      row = driver.findByLabel(label);
    }
    return row && driver.tap(*row);
  }
  // Keeps only records of the Event kind, so that the last name is the last event whatever else
  // was logged after it.
  std::vector<QString> events() const {
    std::vector<QString> names;
    for (const auto& record : AnalyticsClient::sharedInstance().records()) {
      if (record.kind == AnalyticsClient::RecordKind::Event) names.push_back(record.name);
    }
    return names;
  }
  // Gives null both when nothing is presented and when the topmost screen is of another type, so
  // one check covers both.
  template <typename T>
  T* presented() const {
    return dynamic_cast<T*>(window->topPresentedViewController());
  }
};
}  // namespace

TEST_F(SBAppSettingsControllerTest, SectionsFollowTheLanguage) {
  // The row counts stand for sections 0 to 3. German has one row fewer than English in section 0,
  // where the Help Center row no longer leads; Korean also has one app fewer in section 2.
  const struct {
    QString language;
    QString title;
    std::vector<int> rows;
    QString firstRow;
  } cases[] = {
      {"en", "INFORMATION", {6, 4, 8, 3}, "Help Center"},
      {"de", "INFORMATION", {5, 4, 8, 3}, "Schreib uns eine Frage"},
      {"ko", "정보", {5, 4, 7, 3}, "질문 이메일 보내기"},
  };
  for (const auto& c : cases) {
    open(c.language);
    EXPECT_EQ(screen->title(), c.title) << c.language.toStdString();
    std::vector<int> rows;
    for (int section = 0; section < table().numberOfSections(); ++section)
      rows.push_back(table().numberOfRows(section));
    EXPECT_EQ(rows, c.rows) << c.language.toStdString();
    EXPECT_EQ(titles(0).first(), c.firstRow);
  }
  // The loop ended with Korean, so the table still shows that language here.
  EXPECT_EQ(titles(2).first(), "받기: Blendora");  // the other apps lead with their localised "Get "
  open("en");
  EXPECT_EQ(titles(1), QStringList({"Follow Us on Instagram", "Like Us on Facebook", "Follow Us on Twitter",
                                    "Subscribe to us on YouTube"}));
  EXPECT_EQ(titles(2), QStringList({"Get Blendora", "Get Quadlume", "Get Subtilo", "Get Lentrix", "Get Chantrel",
                                    "Get Cuewell", "Get Backdrift", "Get Tessily"}));
  EXPECT_EQ(titles(3), QStringList({"About This Version", "Terms of Service", "Privacy Policy"}));
}

TEST_F(SBAppSettingsControllerTest, EveryRowHasALineBelowInsetOnBothSidesAndAppRowsGrowWithTheirText) {
  open();
  // Only visible rows are checked, because the table has cells for those.
  for (const IndexPath& indexPath : table().indexPathsForVisibleRows()) {
    auto* cell = static_cast<SBAppSettingsCardCell*>(table().cellForRow(indexPath));
    cell->layoutIfNeeded();
    EXPECT_FALSE(cell->cardBackView().showTopLayer());
    ASSERT_TRUE(cell->cardBackView().showBottomLayer());
    // The line is inset by 6 points on each side, which makes it 12 narrower than its cell.
    EXPECT_EQ(cell->cardBackView().bottomLineLayer().bounds().width(), cell->bounds().width() - 12);
  }
  EXPECT_EQ(screen->heightForRow(table(), {0, 0}), 48);
  const double wide = screen->heightForRow(table(), {SBAppSettingsController::otherAppsSection, 0});
  // At 160 points the app's text has to wrap onto more lines, so the same row must now report a
  // greater height.
  table().setFrame({0, 0, 160, 600});
  EXPECT_GT(screen->heightForRow(table(), {SBAppSettingsController::otherAppsSection, 0}), wide);
}

TEST_F(SBAppSettingsControllerTest, HelpOpensOnlyOnline) {
  // Set before the screen opens, so that its first reading is already offline.
  route = 0;
  open();
  ASSERT_TRUE(tapRow("Help Center"));
  EXPECT_TRUE(HelpCenter::shared().log().records("showHelpCenter").empty());
  // The row must not stay selected even though the tap opened nothing.
  EXPECT_FALSE(table().indexPathForSelectedRow());

  route = Reachability::Reachable;
  // Has the new route read at once; without it the screen would still go by the offline reading.
  Reachability::pollScheduled();
  ASSERT_TRUE(tapRow("Help Center"));
  EXPECT_EQ(HelpCenter::shared().log().records("showHelpCenter").size(), 1u);
  const auto records = AnalyticsClient::sharedInstance().records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().name, "SettingsHelpMenu");
  EXPECT_EQ(records.back().properties.value("Action"), "helpCell");
}

TEST_F(SBAppSettingsControllerTest, LinksOpenTheirPagesAndTheAppPageWhenItsAppIsThere) {
  open();
  ASSERT_TRUE(tapRow("Like Us on Facebook"));
  EXPECT_EQ(screen->cellForRow(table(), {1, 1})->selectionStyle(), TableViewCell::SelectionStyle::None);
  ASSERT_TRUE(tapRow("Follow Us on Instagram"));
  // The first tap on Instagram found no app for the scheme and opened the web page; from here on
  // the same row opens the app's page with the account name added.
  Application::shared().setOpenableSchemes({"instagram"});
  ASSERT_TRUE(tapRow("Follow Us on Instagram"));
  EXPECT_EQ(opened, (std::vector<QUrl>{QUrl(SBAppLinks::facebookWebPage), QUrl(SBAppLinks::instagramWebPage),
                                       QUrl(SBAppLinks::instagramAppPage + SBAppLinks::socialAccountName)}));
}

TEST_F(SBAppSettingsControllerTest, PagesArePushedWithTheirTitleAndOtherAppsShowTheirStoreSheet) {
  // The page title below is made from this version. It belongs to the whole application and is
  // therefore cleared at the end.
  QCoreApplication::setApplicationVersion("2.4.1");
  open();
  ASSERT_TRUE(tapRow("About This Version"));
  auto* page = dynamic_cast<SBWebBrowserController*>(navigation->topViewController());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->title(), "VOCALYNE 2.4.1");
  EXPECT_EQ(page->urlString(), SBAppLinks::attributionPage);
  EXPECT_EQ(page->navigationItem().rightBarButtonItem(), nullptr);
  navigation->popViewController(false);

  // The search compares the whole label, so the second line has to be given here although the
  // title list above leaves it out.
  ASSERT_TRUE(tapRow("Get Quadlume\nPhoto collages in a grid"));
  EXPECT_EQ(events().back(), "AppQuadlumeShow");
  auto* sheet = presented<StoreProductViewController>();
  ASSERT_NE(sheet, nullptr);
  EXPECT_FALSE(sheet->itemIdentifier().isEmpty());
  QCoreApplication::setApplicationVersion({});
}

TEST_F(SBAppSettingsControllerTest, MicrophoneSettingsOpenThroughTheInstalledScreen) {
  open();
  ASSERT_TRUE(tapRow("Microphone Settings"));  // not built yet: nothing happens
  EXPECT_EQ(navigation->topViewController(), screen.get());
  auto settings = std::make_shared<ViewController>();
  // Installed while the screen is already open: the second tap finds it, so the services are
  // looked up at the time of the tap.
  SBHostServices::install({.recordSettingsScreen = [settings] { return settings; }});
  ASSERT_TRUE(tapRow("Microphone Settings"));
  EXPECT_EQ(navigation->topViewController(), settings.get());
  SBHostServices::install({});
}

TEST_F(SBAppSettingsControllerTest, TheQuestionGoesByMailThenOpensHelpOrFallsBackToTheShareSheet) {
  MailComposer::shared().setCanSendMail(true);
  open();
  ASSERT_TRUE(tapRow("Email Us with a Question"));
  auto* composer = presented<MailComposeViewController>();
  ASSERT_NE(composer, nullptr);
  EXPECT_EQ(composer->toRecipients(), QStringList{SBAppLinks::supportEmail});
  EXPECT_TRUE(composer->subject().startsWith("Question "));
  ASSERT_TRUE(driver.tap("Cancel"));
  EXPECT_EQ(presented<MailComposeViewController>(), nullptr);
  // Cancelling the mail leads on to help, exactly once, and the last analytics record names the
  // mail as where it came from.
  EXPECT_EQ(HelpCenter::shared().log().records("showHelpCenter").size(), 1u);
  EXPECT_EQ(AnalyticsClient::sharedInstance().records().back().properties.value("Action"), "fromEmail");

  MailComposer::shared().setCanSendMail(false);
  // The same row now takes the other way, because whether mail can be sent is asked anew at each
  // tap.
  ASSERT_TRUE(tapRow("Email Us with a Question"));
  auto* sheet = presented<ActivityViewController>();
  ASSERT_NE(sheet, nullptr);
  // With no address field to fill, the shared subject carries the support address. Copying is left
  // out of the sheet while mail stays on offer.
  EXPECT_EQ(sheet->resolve(ActivityType::mail).subject, "Email " + SBAppLinks::supportEmail);
  EXPECT_FALSE(sheet->availableActivityTypes().contains(ActivityType::copyToPasteboard));
  EXPECT_TRUE(sheet->availableActivityTypes().contains(ActivityType::mail));
}

TEST_F(SBAppSettingsControllerTest, AFailedMailAlertsOverTheScreenOnceTheComposerHasClosed) {
  open();
  // Called directly, because with mail turned off the row itself would show the share sheet
  // instead of the composer.
  screen->showEmailViewController();
  auto* composer = presented<MailComposeViewController>();
  ASSERT_NE(composer, nullptr);
  composer->send();  // no account: the send fails
  auto* alert = presented<AlertController>();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "Error");
  // Presented by the navigation controller and not by the composer, which shows that the composer
  // had closed first.
  EXPECT_EQ(alert->presentingViewController(), navigation.get());
}

TEST_F(SBAppSettingsControllerTest, SharingWithAFriendIsCountedWhenDoneAndCloseTellsTheOpener) {
  // Reports each share as done without handing it to another program, since the event is expected
  // only after a completed share.
  ActivityViewController::setPerformer([](const ActivityViewController::Share&) { return true; });
  open();
  Opener opener;
  screen->setSettingsDelegate(&opener);
  ASSERT_TRUE(tapRow("Share Vocalyne with a Friend PLEASE!"));
  ASSERT_TRUE(driver.tap(ActivityType::mail));
  EXPECT_EQ(events().back(), "SettingsReferFriend");
  EXPECT_EQ(AnalyticsClient::sharedInstance().records().back().properties.value("ActivityType"), ActivityType::mail);
  ASSERT_TRUE(driver.tap("Close Menu"));
  EXPECT_EQ(opener.cancels, 1);
  ActivityViewController::setPerformer({});
}

TEST_F(SBAppSettingsControllerTest, RendersItsColours) {
  open();
  const double scale = 4;  // a half-point line covers whole pixels
  const QImage shot = Renderer::image(*window, scale);
  ASSERT_TRUE(driver.saveScreenshot(home.path() + "/information.png"));
  TableViewCell* cell = table().cellForRow({1, 0});
  ASSERT_NE(cell, nullptr);
  // Converting to no view gives window coordinates, and multiplying these by the scale gives
  // pixels in the shot.
  const QRectF row = cell->convertRect(cell->bounds(), nullptr);
  // Two points from the edge at mid-height there is only the background.
  EXPECT_EQ(shot.pixelColor(int(2 * scale), int(row.center().y() * scale)), QColor(35, 35, 35));
  // Half a point is 2 pixels at this scale, so the line fills the last two pixel rows of the cell
  // and the upper one is read here.
  EXPECT_EQ(shot.pixelColor(int(row.center().x() * scale), int(row.bottom() * scale) - 2), QColor(213, 213, 213));
  // Three points is pixel 12, while the line starts at 6 points, pixel 24, so the background still
  // shows at the same height.
  EXPECT_EQ(shot.pixelColor(int(3 * scale), int(row.bottom() * scale) - 2), QColor(35, 35, 35));  // inset 6
}

TEST_F(SBAppSettingsControllerTest, TheCloseCrossStandsOutFromTheProgramsBlackBar) {
  open();
  // Puts a fresh screen inside the black bar in place of the one just opened; open is still needed
  // for the language and the window.
  window->setRootViewController(sbAppBlackBarStack(SBAppSettingsController::create()));
  window->layoutIfNeeded();
  const QImage shot = Renderer::image(*window);
  View* close = driver.findByLabel("Close Menu");
  ASSERT_NE(close, nullptr);
  const QRect cross = close->convertRect(close->bounds(), nullptr).toRect();
  // The bar's own lightness is taken 4 pixels to the right of the button, level with its middle,
  // where the cross does not reach.
  const int bar = QColor(shot.pixel(cross.right() + 4, cross.center().y())).lightness();
  // Finds the pixel that differs most from the bar, lighter or darker. With a bar of 35, a cross
  // pixel of 200 differs by 165 and passes, while one of 180 differs by 145 and does not.
  int strongest = 0;
  for (int y = cross.top(); y <= cross.bottom(); ++y) {
    for (int x = cross.left(); x <= cross.right(); ++x)
      strongest = qMax(strongest, qAbs(QColor(shot.pixel(x, y)).lightness() - bar));
  }
  EXPECT_GT(strongest, 150) << "bar lightness " << bar;
}
