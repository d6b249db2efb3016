// The sign-in screens as a person sees them, through the program's wiring against the
// service's HTTPS stand-in: the host's header on the sign-in form, the terms row whose
// underlined words open the terms, the authentication screen's show-password button,
// the profile login form's header, and the rows under their own identifiers.
#include "SonbrixKit/account/SBAuthenticationModel.h"
#include "SonbrixKit/account/SBAuthenticationViewController.h"
#include "SonbrixKit/account/SBAuthenticationViewModel.h"
#include "SonbrixKit/account/SBLoginDialog.h"
#include "SonbrixKit/account/SBUserLoginController.h"
#include "SonbrixKit/account/SBUserProfileLoginHeaderView.h"
#include "SonbrixKit/account/SBUserProfileLoginViewController.h"
#include "SonbrixKit/account/SBUserSignInController.h"
#include "SonbrixKit/account/SBUserSignInTableHeaderView.h"
#include "SonbrixKit/account/SBUserSignInTermsAgreeCell.h"
#include "SonbrixKit/account/SBUserSignInTextFieldCell.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/social/screens/SBWebViewController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "tests/app/AccountStandInTest.h"

#include <QImage>

#include <algorithm>

namespace {

namespace Renderer = platform::ui::Renderer;
using platform::ui::View;

// Presents the sign-in screens in the base fixture's window and checks them both by their
// properties and by the pixels drawn. Lookups that wait for a screen can give null, so each test
// checks the pointer before using it.
class SBAppSignInLooksTest : public accounttest::AccountStandInTest {
 protected:
  SBAppSignInLooksTest() {
    // The services are installed first because they start the session, which is then ended so that
    // each screen opens for someone signed out.
    SBAppHostServices::install();
    SBSession::sharedInstance()->endActiveSession();
  }

  // The login container of the host's sign-in pages with `options`, on screen.
  SBUserLoginController* showLogin(const QVariantMap& options) {
    // The container is kept in the fixture, so the raw pointer returned stays valid after this
    // call. A second call replaces it, so an earlier pointer must not be used after that.
    container = SBLoginDialog::sharedInstance()->createLoginControllerWithDictionary(options, {});
    root->present(container, false);
    return onScreen<SBUserLoginController>([&] { return window->topPresentedViewController(); });
  }
  // Each row named by its section is dequeued under its identifier.
  static void expectIdentifiers(platform::ui::TableView& table, const std::vector<std::pair<int, QString>>& rows) {
    // Looks at row 0 of each section named. A missing cell ends this check at once, because its
    // identifier could not be read.
    for (const auto& [section, identifier] : rows) {
      auto* cell = table.cellForRow({section, 0});
      ASSERT_TRUE(cell) << identifier.toStdString();
      EXPECT_EQ(cell->reuseIdentifier(), identifier);
    }
  }
  // The window point of the first character of `label` that carries `attribute`.
  static std::optional<QPointF> pointOn(const platform::ui::Label& label, const QString& attribute) {
    // Tries points 2 apart from the top left, row by row, so the first hit is the topmost one and
    // then the leftmost. An index below 0 means there is no character at that point. The hit is
    // converted to window coordinates, which is what a tap needs; if no character carries the
    // attribute, the result is empty.
    const QRectF area = label.bounds();
    for (double y = 1; y < area.height(); y += 2) {
      for (double x = 1; x < area.width(); x += 2) {
        const int index = label.characterIndexAtPoint({x, y});
        if (index >= 0 && label.attributedText().attribute(attribute, index).toBool())
          return label.convertPoint({x, y}, nullptr);
      }
    }
    return std::nullopt;
  }
  // Draws the whole window and reads one pixel, so anything lying over the view counts as well.
  // The point is given in the view's own coordinates and rounded to the nearest pixel after
  // conversion.
  static QColor colourAt(const View& view, const QPointF& point, platform::ui::Window& window) {
    return Renderer::image(window).pixelColor(view.convertPoint(point, nullptr).toPoint());
  }

  std::shared_ptr<SBUserLoginController> container;
};

TEST_F(SBAppSignInLooksTest, TheSignInFormsHeaderShowsTheHostsIconOverItsShadowedTitleAsTallAsItsSubtitle) {
  // One flat colour makes the pixel at the middle of the picture predictable at whatever size it
  // is drawn.
  QImage icon(80, 80, QImage::Format_RGB32);
  icon.fill(QColor(30, 200, 90));
  const QString iconPath = home.path() + "/VocalyneMicrophone.png";
  ASSERT_TRUE(icon.save(iconPath));
  // Opens the form with the given subtitle, checks its header and returns the header's height. The
  // form is dismissed again before returning, so the next call presents from the same starting
  // point.
  const auto heightWith = [&](const QString& subtitle) {
    auto* login = showLogin({{"headerIconURL", QUrl::fromLocalFile(iconPath)},
                             {"headerTitleString", "Vocalyne"},
                             {"headerSubtitleString", subtitle}});
    EXPECT_TRUE(login);
    // The lambda returns a height, so ASSERT cannot be used in it; a missing form gives 0 after
    // the failure has been noted.
    if (!login) return 0.0;
    const SBUserSignInTableHeaderView& header = login->signInController()->tableHeaderView();
    const platform::ui::ImageView& picture = header.signInImageView();
    EXPECT_FALSE(picture.image().isNull()) << "the host's icon";
    // An image that is set might still be hidden or covered, so the colour is read from the drawn
    // window.
    EXPECT_EQ(colourAt(picture, picture.bounds().center(), *window), QColor(30, 200, 90));
    EXPECT_EQ(header.signInHeaderTitleLabel().text(), "Vocalyne");
    EXPECT_NEAR(header.signInHeaderTitleLabel().shadowColor().alphaF(), 0.7, 0.01);
    EXPECT_EQ(header.signInHeaderTitleLabel().shadowOffset(), QSizeF(1, 1));
    const platform::ui::Label& subtitleLabel = header.signInSubTitleLabel();
    // The label needs at least the height its text takes at the label's present width, or its last
    // line would be cut off.
    EXPECT_GE(subtitleLabel.frame().height(), subtitleLabel.sizeThatFits({subtitleLabel.frame().width(), 0}).height())
        << "the whole subtitle shows";
    const double height = header.frame().height();
    root->dismiss(false);
    driver.finishAnimations();
    return height;
  };
  const double oneLine = heightWith("Share your music");
  const double threeLines = heightWith(
      "Sign into Vocalyne to save, re-edit your projects, and connect with other musicians all around the world, "
      "wherever they play, whatever they play, and share what you make together with everyone who follows you");
  // The margin of 20 points keeps a small rounding difference from passing as growth.
  EXPECT_GT(threeLines, oneLine + 20) << "the header grows with its subtitle";
}

// The form the onboarding's last page shows opens on sign-up.
TEST_F(SBAppSignInLooksTest, TheSignUpFormMasksThePasswordUntilShowIsClicked) {
  auto* login = showLogin({{"headerTitleString", "Vocalyne"}});
  ASSERT_TRUE(login);
  SBUserSignInController& form = *login->signInController();
  // The password is typed into the sign-up form, so the test stops here if the form opened in
  // another mode.
  ASSERT_EQ(form.form().mode(), SBUserSignInForm::Mode::SignUp);
  ASSERT_TRUE(driver.typeInto("Password", QString::fromUtf8(accounttest::password)));
  // Fetches the row anew for each check, since the table may put another cell in its place when
  // the form changes. The layout comes first so that such a change has been carried out.
  const auto passwordRow = [&] {
    window->layoutIfNeeded();
    return dynamic_cast<SBUserSignInTextFieldCell*>(
        form.loginTableView().cellForRow({SBUserSignInForm::PasswordField, 0}));
  };
  ASSERT_TRUE(passwordRow());
  EXPECT_TRUE(passwordRow()->textField().isSecureTextEntry());
  // Hiding the drawn text is not enough: the value offered to assistive technology must not
  // contain the password either.
  EXPECT_FALSE(passwordRow()->textField().accessibilityValue().contains(QString::fromUtf8(accounttest::password)));
  EXPECT_EQ(passwordRow()->showPasswordButton().currentTitle(), "Show");
  ASSERT_TRUE(driver.tap(passwordRow()->showPasswordButton()));
  EXPECT_FALSE(passwordRow()->textField().isSecureTextEntry());
  EXPECT_EQ(passwordRow()->showPasswordButton().currentTitle(), "Hide");
  // A second tap has to hide the password again, so the button works as a switch and not just
  // once.
  ASSERT_TRUE(driver.tap(passwordRow()->showPasswordButton()));
  EXPECT_TRUE(passwordRow()->textField().isSecureTextEntry());
}

TEST_F(SBAppSignInLooksTest, TheTermsRowTicksItsBoxAndItsUnderlinedWordsOpenTheTerms) {
  auto* login = showLogin({{"headerTitleString", "Vocalyne"}});
  ASSERT_TRUE(login);
  SBUserSignInController& form = *login->signInController();
  auto* row =
      dynamic_cast<SBUserSignInTermsAgreeCell*>(form.loginTableView().cellForRow({SBUserSignInForm::TermsAgree, 0}));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->reuseIdentifier(), "SBUserSignInTermsAgreeCellID");
  ASSERT_TRUE(driver.tap(row->termsAgreeButton()));
  EXPECT_TRUE(form.form().didAgreeToTerms());
  // The tick changes the form, so the table is laid out and the row fetched again before its
  // button is read; the earlier pointer may be out of date.
  window->layoutIfNeeded();
  row = dynamic_cast<SBUserSignInTermsAgreeCell*>(form.loginTableView().cellForRow({SBUserSignInForm::TermsAgree, 0}));
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->termsAgreeButton().isSelected()) << "the box shows its tick";
  // The tap has to land on a character that carries the link, because the rest of the row's text
  // does not open the terms.
  const auto words = pointOn(row->termsLabel(), SBUserSignInTermsAgreeCell::termsServiceLinkAttribute);
  ASSERT_TRUE(words);
  ASSERT_TRUE(driver.tapAt(*words));
  // The terms come in a navigation controller of their own on top of the login container, so this
  // waits for that type to become the topmost.
  auto* terms = onScreen<platform::ui::NavigationController>([&] { return window->topPresentedViewController(); });
  ASSERT_TRUE(terms);
  EXPECT_TRUE(dynamic_cast<SBWebViewController*>(terms->topViewController())) << "the terms page opens";
  // Opening the terms must not count as a tap on the row, which would take the tick away again.
  EXPECT_TRUE(form.form().didAgreeToTerms()) << "and the box keeps its state";
}

TEST_F(SBAppSignInLooksTest, TheAuthenticationScreensTermsWordsOpenTheTermsAndItsPasswordCanBeShown) {
  // Built on the shared session's registry, so that the screen works with the same session the
  // services started.
  const auto sessionModel = SBSessionModel::create(SBSession::sharedInstance()->registry());
  manager->presentViewModel(
      std::make_shared<SBAuthenticationViewModel>(std::make_shared<SBAuthenticationModel>(sessionModel), manager));
  // The screen sits inside a navigation controller. Until one is presented the lambda gives null
  // and the wait goes on.
  auto* screen = onScreen<SBAuthenticationViewController>([&]() -> platform::ui::ViewController* {
    auto* navigation = dynamic_cast<platform::ui::NavigationController*>(window->topPresentedViewController());
    return navigation ? navigation->topViewController() : nullptr;
  });
  ASSERT_TRUE(screen);
  // The terms row shares its identifier with the sign-in form's terms row, since both use the same
  // cell class.
  expectIdentifiers(screen->tableView(), {{SBAuthenticationViewController::Header, "AuthenticationHeader"},
                                          {SBAuthenticationViewController::Mode, "AuthenticationMode"},
                                          {SBAuthenticationViewController::Email, "AuthenticationEmail"},
                                          {SBAuthenticationViewController::Password, "AuthenticationPassword"},
                                          {SBAuthenticationViewController::TermsAgree, "SBUserSignInTermsAgreeCellID"},
                                          {SBAuthenticationViewController::Action, "AuthenticationAction"}});

  auto* password = dynamic_cast<SBUserSignInTextFieldCell*>(
      screen->tableView().cellForRow({SBAuthenticationViewController::Password, 0}));
  ASSERT_TRUE(password);
  ASSERT_TRUE(driver.isVisible(password->showPasswordButton())) << "the show-password button";
  // What is typed reads darker than the placeholder of the empty field under it.
  const auto darkest = [&](const View& field) {
    const QImage shot = Renderer::image(*window);
    const QRect area = field.convertRect(field.bounds(), nullptr).toRect();
    int value = 255;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) value = std::min(value, qGray(shot.pixel(x, y)));
    return value;
  };
  // Only the email is filled in, so that typed text and a placeholder can be compared in one and
  // the same state of the screen.
  ASSERT_TRUE(driver.typeInto("Email", "anna@example.com"));
  ASSERT_TRUE(driver.find("Username"));
  // The limits lie well apart, at 60 and 150, so smoothed letter edges do not decide the result.
  EXPECT_LT(darkest(*driver.findByLabel("Email")), 60) << "typed text";
  EXPECT_GT(darkest(*driver.findByLabel("Username")), 150) << "a placeholder";
  ASSERT_TRUE(driver.typeInto("Password", QString::fromUtf8(accounttest::password)));
  EXPECT_TRUE(password->textField().isSecureTextEntry());
  ASSERT_TRUE(driver.tap(password->showPasswordButton()));
  EXPECT_FALSE(password->textField().isSecureTextEntry());
  // Beyond the secure flag, the text actually displayed has to be the password as it was typed.
  EXPECT_EQ(password->textField().displayedText(), QString::fromUtf8(accounttest::password));
  ASSERT_TRUE(driver.tap(password->showPasswordButton()));
  EXPECT_TRUE(password->textField().isSecureTextEntry());

  auto* row = dynamic_cast<SBUserSignInTermsAgreeCell*>(
      screen->tableView().cellForRow({SBAuthenticationViewController::TermsAgree, 0}));
  ASSERT_TRUE(row);
  const auto words = pointOn(row->termsLabel(), SBUserSignInTermsAgreeCell::termsServiceLinkAttribute);
  ASSERT_TRUE(words);
  ASSERT_TRUE(driver.tapAt(*words));
  // Here the terms are pushed onto the navigation controller already showing, so the wait is for
  // its top screen to change and not for a new presentation.
  EXPECT_TRUE(onScreen<SBWebViewController>([&]() -> platform::ui::ViewController* {
    auto* navigation = dynamic_cast<platform::ui::NavigationController*>(window->topPresentedViewController());
    return navigation ? navigation->topViewController() : nullptr;
  })) << "the terms page is pushed";
  // The words were tapped while the box was empty, so this covers the opposite case to the sign-in
  // form's test, where it was ticked.
  EXPECT_FALSE(screen->viewModel()->authentication().validAgreeToTerms()) << "the box stays unticked";
}

TEST_F(SBAppSignInLooksTest, TheProfileLoginFormsHeaderShowsTheServicesMarkOverItsPictureAndItsRowsTheirNames) {
  auto form = SBUserProfileLoginViewController::create();
  root->present(std::make_shared<platform::ui::NavigationController>(form), false);
  driver.finishAnimations();
  // Frames are read next, and they hold their final values only after the layout.
  window->layoutIfNeeded();
  const SBUserProfileLoginHeaderView& header = form->tableHeaderView();
  EXPECT_EQ(header.frame().height(), 142);
  ASSERT_FALSE(header.backgroundImageView().image().isNull());
  ASSERT_FALSE(header.sonbrixImageView().image().isNull());
  EXPECT_EQ(header.sonbrixImageView().frame().size(), QSizeF(147, 42));
  // The mark's red disc at its left end (beside the white play sign in it), the info
  // text under the mark.
  const platform::ui::ImageView& mark = header.sonbrixImageView();
  // The point lies 6 points in from the left and at half of the mark's height of 42, inside the
  // disc. Much red with little green tells it from a white or grey pixel, which would have both
  // high.
  const QColor disc = colourAt(mark, {6, 21}, *window);
  EXPECT_GT(disc.red(), 200);
  EXPECT_LT(disc.green(), 80);
  // The text may reach up to 6 points into the mark's frame and still counts as standing under it.
  EXPECT_GE(header.infoTextLabel().frame().top(), mark.frame().bottom() - 6);
  EXPECT_FALSE(header.infoTextLabel().text().isEmpty());
  EXPECT_TRUE(driver.isVisible(header.infoTextLabel()));

  // The sections are named by the form's own constants, so the check goes by each row's meaning
  // and not by its position.
  expectIdentifiers(form->tableView(),
                    {{SBUserProfileLoginViewController::Email, "SBUserEnterEmailCellIdentifier"},
                     {SBUserProfileLoginViewController::Password, "SBUserEnterPasswordCellIdentifier"},
                     {SBUserProfileLoginViewController::Username, "SBUserEnterUserNameCellIdentifier"},
                     {SBUserProfileLoginViewController::Submit, "SBUserLoginButtonCellIdentifier"},
                     {SBUserProfileLoginViewController::Terms, "SBUserTermsButtonCellIdentifier"}});
  // The form was presented on the fixture's root, so it is taken down again before the test ends.
  root->dismiss(false);
}

}  // namespace
