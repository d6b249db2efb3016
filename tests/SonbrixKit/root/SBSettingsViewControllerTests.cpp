// The library's information screen in a window: where each row leads, what it says
// when an address does not open, the question mail and the foot.
#include "SonbrixKit/root/SBSettingsVersionView.h"
#include "SonbrixKit/root/SBSettingsViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::AlertController;
using platform::ui::Application;

// Puts the information screen in a navigation stack inside a window, with addresses caught in a
// list instead of leaving the program.
class InformationScreenTest : public testsupport::TemporaryHomeTest {
 protected:
  InformationScreenTest() {
    // The application object is shared by the whole process. It is reset before use, and again in
    // the destructor because the opener below captures this fixture and must not outlive it.
    Application::resetShared();
    Application::shared().setURLOpener([this](const QUrl& url) {
      // Reports success for every address, so whether a page can open is decided by the schemes
      // and settings of a case.
      opened << url.toString();
      return true;
    });
    platform::services::MailComposer::shared().setCanSendMail(false);
    configure("supportEmail", "help@sonbrix.example");
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
  }
  ~InformationScreenTest() override { Application::resetShared(); }

  static void configure(const char* name, const QString& value) {
    // Settings are stored under a common prefix: "supportEmail" becomes
    // "co.sonbrix.config.supportEmail".
    platform::foundation::UserDefaults::standard().setObject(value, "co.sonbrix.config." + QString::fromLatin1(name));
  }
  bool tapRow(const QString& text) { return driver.tap(text); }
  // Null as well when something other than an alert is on top, such as the mail composer.
  AlertController* alert() const { return dynamic_cast<AlertController*>(window->topPresentedViewController()); }
  // The title of the alert the screen shows, once an address opened or an alert came.
  QString alertTitle() {
    // Either outcome ends the wait, so a row that opens its address does not run into the time
    // limit; the title is then empty.
    testsupport::runLoopUntil([&] { return !opened.isEmpty() || alert(); });
    return alert() ? alert()->title() : QString();
  }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  // Declared before the navigation controller, which takes it as its root while the members are
  // being built.
  std::shared_ptr<SBSettingsViewController> screen = SBSettingsViewController::create();
  std::shared_ptr<platform::ui::NavigationController> navigation =
      std::make_shared<platform::ui::NavigationController>(screen);
  platform::ui::TestDriver driver{*window};
  QStringList opened;
};

TEST_F(InformationScreenTest, EachOutsidePageOpensItsAddressOrItsWebFallbackOrSaysItCannot) {
  // With the app's scheme available the app address is expected; without it the web page, if one
  // is configured; with neither, an alert. The Facebook and rating rows have a single address and
  // so only two outcomes.
  const struct {
    const char* name;
    const char* row;
    QStringList appSchemes;
    QList<std::pair<const char*, QString>> configuration;
    QStringList opened;
    QString alert;
  } cases[] = {
      {"instagram app",
       "Follow Us on Instagram",
       {"instagram"},
       {{"instagramAccount", "sonbrix"}},
       {"instagram://user?username=sonbrix"},
       {}},
      {"instagram on the web",
       "Follow Us on Instagram",
       {},
       {{"instagramAccount", "sonbrix"}, {"instagramWebPage", "https://instagram.example/sonbrix"}},
       {"https://instagram.example/sonbrix"},
       {}},
      {"instagram nowhere", "Follow Us on Instagram", {}, {{"instagramAccount", "sonbrix"}}, {}, "Cannot open link"},
      {"twitter app",
       "Follow Us on Twitter",
       {"twitter"},
       {{"twitterAccount", "sonbrix"}},
       {"twitter://user?screen_name=sonbrix"},
       {}},
      {"facebook",
       "Like Us on Facebook",
       {},
       {{"facebookPage", "https://facebook.example/sonbrix"}},
       {"https://facebook.example/sonbrix"},
       {}},
      {"facebook has no fallback", "Like Us on Facebook", {}, {}, {}, "Cannot open link"},
      {"rate",
       "Rate our app please!",
       {},
       {{"appStorePage", "https://store.example/vocalyne"}},
       {"https://store.example/vocalyne"},
       {}},
      {"rate has no fallback", "Rate our app please!", {}, {}, {}, "Cannot open link"},
  };
  for (const auto& link : cases) {
    for (const auto& [name, value] : link.configuration) configure(name, value);
    // Replaces the whole list, so the scheme of one case is not available in the next.
    Application::shared().setOpenableSchemes(link.appSchemes);
    opened.clear();
    ASSERT_TRUE(tapRow(QString::fromLatin1(link.row))) << link.name;
    // Comes before the check of `opened`, as this call is what waits for the outcome.
    EXPECT_EQ(alertTitle(), link.alert) << link.name;
    EXPECT_EQ(opened, link.opened) << link.name;
    // An alert left on screen would cover the rows and catch the next tap; it goes without
    // animation so that the row is free at once.
    if (alert()) alert()->dismiss(false);
    // Blanks the settings of this case. Otherwise the web page set for "instagram on the web"
    // would still be there for "instagram nowhere", which expects the alert.
    for (const auto& [name, value] : link.configuration) configure(name, QString());
  }
}

TEST_F(InformationScreenTest, TheQuestionMailNamesTheServiceAndTheSystemOrAsksForAMailAccount) {
  ASSERT_TRUE(tapRow("Email Us with a Question"));
  EXPECT_EQ(alertTitle(), "Email Setup");
  // Removed so that the composer, and not this alert, is the topmost screen after the next tap.
  alert()->dismiss(false);

  platform::services::MailComposer::shared().setCanSendMail(true);
  ASSERT_TRUE(tapRow("Email Us with a Question"));
  auto* mail = dynamic_cast<platform::ui::MailComposeViewController*>(window->topPresentedViewController());
  // Also fails if an alert came instead of the composer, because the cast then gives null.
  ASSERT_TRUE(mail);
  EXPECT_EQ(mail->toRecipients(), QStringList{"help@sonbrix.example"});
  EXPECT_TRUE(mail->subject().startsWith("Question for Sonbrix ")) << mail->subject().toStdString();
  EXPECT_FALSE(mail->subject().contains("iOS ")) << "no blank between the system and its version";

  // A failed mail closes the composer, then says so over this screen.
  platform::services::MailComposer::shared().setCanSendMail(false);
  // Mail was switched off only after the composer had opened, which is how the sending itself is
  // made to fail. No address was opened in this test, so the wait below can end only with the
  // alert.
  mail->send();
  EXPECT_EQ(alertTitle(), "Email");
}

TEST_F(InformationScreenTest, TheFootShowsTheServiceWhateverTheAppAndThePagesOpenInsideAndComeBack) {
  // The cast is unchecked and relies on the screen using this view as its table's footer.
  auto& foot = static_cast<SBSettingsVersionView&>(*screen->tableView().tableFooterView());
  EXPECT_EQ(foot.appNameLabel().text(), "Sonbrix");
  EXPECT_TRUE(foot.appVersionLabel().text().startsWith("Software Version "))
      << foot.appVersionLabel().text().toStdString();
  EXPECT_EQ(screen->title(), "Info");

  // Set after the screen is already showing, so the row has to read its address when it is tapped.
  configure("privacyPolicyURL", "https://sonbrix.example/privacy");
  ASSERT_TRUE(tapRow("Privacy Policy"));
  // Two controllers on the stack mean the page was pushed inside the program and not handed to the
  // URL opener.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return navigation->viewControllers().size() == 2; }));
  auto* page = dynamic_cast<SBWebViewController*>(navigation->topViewController());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->urlString(), "https://sonbrix.example/privacy");
  EXPECT_EQ(page->title(), "Privacy Policy");
  // Done has to take the page off the stack and uncover the same information screen, not a new
  // one.
  page->didPressDone();
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return navigation->topViewController() == screen.get(); }));
}

}  // namespace
