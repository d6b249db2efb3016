// The profile editing screen's fields as a person types and taps in them: what each
// field takes, the YouTube address the handle is typed after, the bio's placeholder,
// the instruments, and the Save button that follows whether anything differs.
#include "SonbrixKit/people/SBUserProfileEditViewController.h"

#include "SonbrixKit/people/SBProfileEditRules.h"
#include "SonbrixKit/people/SBUserProfileEditView.h"
#include "SonbrixKit/people/SBUserProfileTextViewCell.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/people/ProfileTest.h"
#include "tests/support/RunLoop.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

namespace ui = platform::ui;

// The screen in edit mode, with nothing filled in yet.
class SBUserProfileEditViewControllerTest : public ProfileTest {
 protected:
  // The stack comes from the base fixture. Edit mode is chosen before the screen is pushed, so its
  // rows are first built for editing and not for creating a profile.
  SBUserProfileEditViewControllerTest() {
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    screen->setInCreateProfileMode(false);
    root->pushViewController(screen, false);
    driver.finishAnimations();
    window->layoutIfNeeded();
  }

  // Looks the cell up at each call, because the table may replace it on a reload and a kept
  // reference would then be stale. The text is row 1 of the bio section.
  ui::TextView& bio() const {
    auto* cell = static_cast<SBUserProfileTextViewCell*>(
        screen->editView().editUserTableView().cellForRow({SBUserProfileEditViewController::Bio, 1}));
    return cell->textView();
  }
  // Null when nothing has that label or when the view found is not a text field.
  ui::TextField* field(const QString& label) { return dynamic_cast<ui::TextField*>(driver.findByLabel(label)); }
  // Types into the field labelled `label` once it has taken the keyboard and its caret
  // has settled at the end of its text.
  bool typeInto(const QString& label, const QString& text) {
    ui::View* target = driver.findByLabel(label);
    if (!target || !driver.tap(*target)) return false;
    // Typing straight after the tap could reach the field before it has the keyboard or with the
    // caret elsewhere, so the run loop is given a moment.
    testsupport::runLoopFor(0.05);
    return driver.type(text);
  }
  // Ends the editing of whatever has the keyboard, as a tap elsewhere would.
  void endEditing() {
    // The cast is null when nothing is being edited, and the call then only lets the run loop
    // turn.
    if (auto* editing = dynamic_cast<ui::EditableText*>(window->firstResponder())) editing->resignFirstResponder();
    testsupport::runLoopFor(0.05);
  }
  // An empty string stands for no button at all, so the tests can compare it with "" while nothing
  // differs.
  QString saveTitle() const {
    const auto item = screen->navigationItem().rightBarButtonItem();
    return item ? item->title() : QString();
  }

  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  ui::TestDriver driver{*window};
  std::shared_ptr<SBUserProfileEditViewController> screen = SBUserProfileEditViewController::create();
};

TEST_F(SBUserProfileEditViewControllerTest, EachFieldTakesOnlyWhatTheServiceWould) {
  const QString prefix = SBProfileEditRules::youTubePrefix();
  struct Case {
    const char* label;
    QString typed;
    std::function<QString()> value;
    QString expected;
  };
  // The cases share one screen and run in order, each typing after what the last one left. "ben"
  // plus 40 typed letters stops at 32 characters, so 29 are taken. "annasings" has 9 letters, so
  // 20 backspaces clear it and the other 11 must not eat into the address. Of 260 letters in the
  // bio, 256 stay.
  const std::vector<Case> cases = {
      {"Username", "\b\b\b\bb@e#n", [&] { return screen->userNameString(); }, "ben"},
      {"Username", QString(40, 'n'), [&] { return screen->userNameString(); }, "ben" + QString(29, 'n')},
      {"Instagram", "anna @sings", [&] { return screen->userInstagramString(); }, "annasings"},
      {"YouTube", "anna sings", [&] { return screen->userYouTubeString(); }, prefix + "annasings"},
      {"YouTube", QString(20, '\b'), [&] { return screen->userYouTubeString(); }, prefix},
      {"Bio", QString(260, 'b'), [&] { return screen->userBioString(); }, QString(256, 'b')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(typeInto(c.label, c.typed));
    // Read while the field still has the keyboard: ending the editing empties a YouTube field that
    // holds only the address, as checked after the loop.
    EXPECT_EQ(c.value(), c.expected);
    endEditing();
  }
  EXPECT_EQ(screen->userYouTubeString(), "") << "the bare address is no handle";
  EXPECT_EQ(field("YouTube")->text(), "");
}

TEST_F(SBUserProfileEditViewControllerTest, AnEmptyBioShowsItsPlaceholderAndReturnEndsTheBio) {
  EXPECT_EQ(bio().text(), "Enter Bio");
  ASSERT_TRUE(driver.tap(bio()));
  EXPECT_EQ(bio().text(), "") << "the placeholder makes way for typing";
  ASSERT_TRUE(driver.type("\n"));
  // Return ends the editing by way of the run loop, so this waits for it; the placeholder comes
  // back only afterwards.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !bio().isEditing(); }));
  EXPECT_EQ(bio().text(), "Enter Bio");

  // Typed over a showing placeholder, so the result also proves that "Enter Bio" did not get into
  // the text.
  ASSERT_TRUE(typeInto("Bio", "I sing\n"));
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !bio().isEditing(); }));
  EXPECT_EQ(screen->userBioString(), "I sing") << "Return starts no line";
  EXPECT_EQ(bio().text(), "I sing");
}

TEST_F(SBUserProfileEditViewControllerTest, SaveShowsWhileSomethingDiffersAndTheLastInstrumentStaysSelected) {
  EXPECT_EQ(saveTitle(), "");
  ASSERT_TRUE(typeInto("Username", "x"));
  EXPECT_EQ(saveTitle(), "Save");
  // The field still has the keyboard and its caret is behind the "x", so one backspace restores
  // the name and the button must go again.
  ASSERT_TRUE(driver.type("\b"));
  EXPECT_EQ(saveTitle(), "") << "the name is as it was";
  endEditing();

  ASSERT_TRUE(driver.tap("Drums"));
  EXPECT_EQ(screen->selectedCatDictionary().keys(), QStringList({"Drums"}));
  EXPECT_EQ(saveTitle(), "Save");
  // A second tap would normally deselect, but "Drums" is the only one chosen. Once "Guitar" is
  // selected too, the same tap does remove it.
  ASSERT_TRUE(driver.tap("Drums"));
  EXPECT_EQ(screen->selectedCatDictionary().keys(), QStringList({"Drums"})) << "one instrument stays selected";
  ASSERT_TRUE(driver.tap("Guitar"));
  ASSERT_TRUE(driver.tap("Drums"));
  EXPECT_EQ(screen->selectedCatDictionary().keys(), QStringList({"Guitar"}));
}

}  // namespace
}  // namespace sonbrixtest
