// The login container's own profile editor on its own: its rows on the smallest
// phone window and on a larger one.
#include "SonbrixKit/people/SBUserEditProfileController.h"

#include "SonbrixKit/account/SBUserSignInButtonCell.h"
#include "SonbrixKit/people/SBUserEditProfileView.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/people/ProfileTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

using Section = SBUserEditProfileController::Section;

class SBUserEditProfileControllerTest : public ProfileTest {
 protected:
  // The main screen is set statically, so the default goes back here; otherwise the size of the
  // last case would carry over into later tests.
  ~SBUserEditProfileControllerTest() override { platform::ui::DeviceScreen::setMain({}); }

  // The editor's edit step in a window of `size` points, on a phone screen of that size.
  std::shared_ptr<SBUserEditProfileController> showEditStep(QSizeF size) {
    platform::ui::DeviceScreen screen;
    screen.bounds = size;
    screen.nativeBounds = size * 2;
    // The screen is set before the window and the editor are made, so that sizes they take from it
    // while being built are those of this case.
    platform::ui::DeviceScreen::setMain(screen);
    window = std::make_shared<platform::ui::Window>(QRectF({}, size));
    auto editor = std::make_shared<SBUserEditProfileController>();
    window->setRootViewController(editor);
    window->makeKeyAndVisible();
    editor->setUserNameString("anna");
    editor->handleTableReloadPhotoMode(false);
    window->layoutIfNeeded();
    return editor;
  }
  // Gives -1 when the table has no cell at that place, so an absent row fails the comparison with
  // an expected height instead of crashing.
  double rowHeight(SBUserEditProfileController& editor, Section section, int row = 0) {
    window->layoutIfNeeded();
    auto* cell = editor.editView().editUserTableView().cellForRow({section, row});
    return cell ? cell->frame().height() : -1;
  }

  std::shared_ptr<platform::ui::Window> window;
};

TEST_F(SBUserEditProfileControllerTest, TheSmallestPhoneGetsCompactRowsAndABioRowThatDoesNotGrow) {
  struct Case {
    const char* name;
    QSizeF window;
    double photo;
    double link;
    bool bioGrows;
  };
  for (const Case& c :
       {Case{"480-point phone", {320, 480}, 90, 36, false}, Case{"larger phone", {375, 667}, 94, 38, true}}) {
    SCOPED_TRACE(c.name);
    const auto editor = showEditStep(c.window);
    EXPECT_EQ(rowHeight(*editor, Section::Photo), c.photo);
    EXPECT_EQ(rowHeight(*editor, Section::LinkedServices, 1), c.link);
    const double emptyBio = rowHeight(*editor, Section::Bio, 1);
    // The sentence is 70 characters long, so this sets 140, more than one line of the bio can
    // show.
    editor->setUserBioString(
        QString("I sing, I play the bass and the drums, and I write songs for my band. ").repeated(2));
    editor->editView().editUserTableView().reloadData();
    // Compares two truths: on the larger phone the filled row must be taller than the empty one,
    // on the smallest it must not be.
    EXPECT_EQ(rowHeight(*editor, Section::Bio, 1) > emptyBio, c.bioGrows) << emptyBio;

    // The last row can be brought fully into the window.
    auto& table = editor->editView().editUserTableView();
    table.scrollToRow({Section::Submit, 0}, platform::ui::TableView::ScrollPosition::Bottom, false);
    window->layoutIfNeeded();
    // A null pointer stays null through static_cast, so the assertion still catches a row that was
    // not laid out.
    auto* done = static_cast<SBUserSignInButtonCell*>(table.cellForRow({Section::Submit, 0}));
    ASSERT_TRUE(done);
    // The button's bounds are converted to the window's coordinates before the comparison, so a
    // button cut off at the bottom edge fails.
    EXPECT_TRUE(window->bounds().contains(done->button().convertRect(done->button().bounds(), nullptr)));
  }
}

}  // namespace
}  // namespace sonbrixtest
