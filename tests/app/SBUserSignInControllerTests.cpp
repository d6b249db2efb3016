#include "SonbrixKit/account/SBUserSignInController.h"
#include "app/SBAppHostServices.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

using platform::ui::Application;

// The sign-in form over the program's session, which has no service configured.
class SBUserSignInControllerTest : public testsupport::TemporaryHomeTest {
 protected:
  SBUserSignInControllerTest() {
    SBAppHostServices::install();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    root->present(std::make_shared<platform::ui::NavigationController>(form), false);
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  ~SBUserSignInControllerTest() override {
    SBHostServices::install({});
    Application::resetShared();
  }
  // The message of the alert that comes up.
  QString alertMessage() {
    platform::ui::AlertController* alert = nullptr;
    testsupport::runLoopUntil([&] {
      driver.finishAnimations();
      alert = dynamic_cast<platform::ui::AlertController*>(window->topPresentedViewController());
      return alert != nullptr;
    });
    return alert ? alert->message() : QStringLiteral("<no alert>");
  }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::NavigationController> root =
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
  std::shared_ptr<SBUserSignInController> form = SBUserSignInController::create();
  platform::ui::TestDriver driver{*window};
};

TEST_F(SBUserSignInControllerTest, AnEmptyResetIsRefusedAsAnInvalidEmailAndTouchesComeBack) {
  form->didPressLoginTypeButton(1);
  form->didPressLinkButton(SBUserSignInForm::ForgotLink);
  ASSERT_EQ(form->form().mode(), SBUserSignInForm::Mode::Reset);
  EXPECT_EQ(form->loginTableView().numberOfRows(SBUserSignInForm::PasswordField), 0);

  form->didPressLoginButton();
  EXPECT_EQ(alertMessage(), "Invalid Email");
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
  EXPECT_EQ(form->form().mode(), SBUserSignInForm::Mode::Reset) << "the form stays for another try";
}

TEST_F(SBUserSignInControllerTest, AFormClosedDuringARequestGivesTouchesBack) {
  form->didPressLoginTypeButton(1);
  auto* email = driver.findByLabel(QStringLiteral("Email"));
  ASSERT_TRUE(email && driver.tap(*email) && driver.type(QStringLiteral("anna@example.com")));
  auto* password = driver.findByLabel(QStringLiteral("Password"));
  ASSERT_TRUE(password && driver.tap(*password) && driver.type(QStringLiteral("secret")));
  form->didPressLoginButton();
  ASSERT_TRUE(Application::shared().isIgnoringInteractionEvents()) << "a request is on its way";

  root->dismiss(false);
  form.reset();
  ASSERT_TRUE(testsupport::runLoopUntil([] { return !Application::shared().isIgnoringInteractionEvents(); }));
}

}  // namespace
