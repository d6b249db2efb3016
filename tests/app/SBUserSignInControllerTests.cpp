/*
 * Presents the sign-in form in a real window and checks what it gives back to the person: an
 * alert, working touches, or room above the keyboard. The tests either call the form's handlers
 * directly or type through the driver, which acts on the same window. What a request leads to
 * arrives on the run loop, so it is awaited by polling. Whether touches are ignored is state of
 * the shared Application, not of the form, so it can outlive the form that set it.
 */
#include "SonbrixKit/account/SBUserSignInController.h"
#include "app/SBAppHostServices.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/Keyboard.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/TableView.h"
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
  // The members below are built before this body runs, so the form already exists when the
  // services are installed, but it is presented only afterwards. Finishing animations and laying
  // out gives the tests final positions to measure.
  SBUserSignInControllerTest() {
    SBAppHostServices::install();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    root->present(std::make_shared<platform::ui::NavigationController>(form), false);
    driver.finishAnimations();
    window->layoutIfNeeded();
  }
  // The services and the Application are shared by the whole process, so both are put back for the
  // next test. The window and form members are destroyed only after this body.
  ~SBUserSignInControllerTest() override {
    SBHostServices::install({});
    Application::resetShared();
  }
  // The message of the alert that comes up.
  QString alertMessage() {
    platform::ui::AlertController* alert = nullptr;
    testsupport::runLoopUntil([&] {
      // Run on every poll, so that an alert still being presented can settle before it is looked
      // up.
      driver.finishAnimations();
      alert = dynamic_cast<platform::ui::AlertController*>(window->topPresentedViewController());
      return alert != nullptr;
    });
    // The placeholder makes a missing alert fail as a readable text mismatch instead of a null
    // dereference.
    return alert ? alert->message() : QStringLiteral("<no alert>");
  }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::NavigationController> root =
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
  std::shared_ptr<SBUserSignInController> form = SBUserSignInController::create();
  // Declared after the window because it is built from a reference to it.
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

  // The presented navigation controller was given the form and the fixture holds it too, so
  // dismissing alone would leave it alive. From here the check may ask only the Application, as
  // `form` is null.
  root->dismiss(false);
  form.reset();
  ASSERT_TRUE(testsupport::runLoopUntil([] { return !Application::shared().isIgnoringInteractionEvents(); }));
}

}  // namespace

TEST_F(SBUserSignInControllerTest, TheTableMakesRoomForTheKeyboardWhileAFieldIsEdited) {
  platform::ui::TableView& table = form->loginTableView();
  ASSERT_TRUE(driver.typeInto("Email", "anna@example.com"));
  const QRectF tableInWindow = table.convertRect(table.bounds(), nullptr);
  const QRectF keyboard(0, window->bounds().height() - platform::ui::Keyboard::height, window->bounds().width(),
                        platform::ui::Keyboard::height);
  // Without an overlap the inset check below would say nothing about the keyboard.
  ASSERT_GT(tableInWindow.intersected(keyboard).height(), 0);
  // Only the covered part of the table counts, plus a margin of 50: an overlap of 200 gives an
  // inset of 250.
  EXPECT_DOUBLE_EQ(table.contentInset().bottom(), tableInWindow.intersected(keyboard).height() + 50);

  auto* field = dynamic_cast<platform::ui::TextField*>(driver.findByLabel(QStringLiteral("Email")));
  ASSERT_TRUE(field);
  field->resignFirstResponder();
  EXPECT_EQ(table.contentInset().bottom(), 0);
}
