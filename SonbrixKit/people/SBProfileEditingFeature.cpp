/*
 * Hooks the profile editors into the places that open them, each through a factory function handed
 * to an install call. The new-account, settings and header paths share one screen built by
 * editor(), while the login container gets another controller plus a function that fills it later.
 */
#include "SonbrixKit/people/SBProfileEditingFeature.h"

#include "SonbrixKit/account/SBLoginProfileEditor.h"
#include "SonbrixKit/account/SBProfileCreation.h"
#include "SonbrixKit/account/SBUserSettingsViewModel.h"
#include "SonbrixKit/people/SBProfileEditShortcut.h"
#include "SonbrixKit/people/SBUserEditProfileController.h"
#include "SonbrixKit/people/SBUserEditProfileView.h"
#include "SonbrixKit/people/SBUserProfileEditViewController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/lists/TableView.h"

namespace {
// didFinish is called without a test, so it must not be empty: calling an empty std::function
// throws.
std::shared_ptr<SBUserProfileEditViewController> editor(
    bool createProfileMode, std::function<void()> didFinish,
    qint64 highlight = SBUserProfileEditViewController::HighlightNone) {
  auto screen = SBUserProfileEditViewController::create();
  screen->setInCreateProfileMode(createProfileMode);
  screen->setEditModeToHighlight(highlight);
  screen->setEditDelegate({[didFinish = std::move(didFinish)](SBUserProfileEditViewController&) { didFinish(); }});
  return screen;
}

// The login container's own editor, which it fills with the new account's name and bio.
SBLoginProfileEditor::Editor loginEditor(SBLoginProfileEditor::Done done) {
  auto editor = std::make_shared<SBUserEditProfileController>();
  editor->setEditDelegate({[done = std::move(done)](SBUserEditProfileController&) { done(); }});
  // Held weakly so that the filling function does not keep the editor alive; once the editor is
  // gone, the function does nothing.
  const std::weak_ptr<SBUserEditProfileController> weak = editor;
  return {editor, [weak](const QString& userName, const QString& bio) {
            const auto shown = weak.lock();
            if (!shown) return;
            shown->setUserNameString(userName);
            shown->setUserNameOriginalString(userName);
            shown->setUserBioString(bio);
            shown->setUserBioOriginalString(bio);
            if (shown->isViewLoaded()) shown->editView().editUserTableView().reloadData();
          }};
}
}  // namespace

namespace SBProfileEditingFeature {

void install() {
  SBProfileCreation::install([](SBProfileCreation::Done done) { return editor(true, std::move(done)); });
  SBLoginProfileEditor::install(loginEditor);
  SBUserSettingsViewModel::installDestinations(
      {.profileEditor = [](std::function<void()> didFinishUpdate) { return editor(false, std::move(didFinishUpdate)); },
       .postGrid = {}});
  // The profile header's prompts open the editor at their field over the page, which it leaves when saved.
  SBProfileEditShortcut::install([](platform::ui::ViewController& from, int mode) {
    auto* navigation = from.navigationController();
    if (!navigation) return;
    // The stack holds the pushed editor, and the editor holds this callback; a strong pointer here
    // would close that circle and keep both alive.
    const std::weak_ptr<platform::ui::ViewController> stack = navigation->shared_from_this();
    // The mode is passed on unchanged as the highlight, so the numbers in Mode must be the ones
    // the editor's highlight uses.
    navigation->pushViewController(
        editor(
            false,
            [stack] {
              if (const auto shown = stack.lock())
                static_cast<platform::ui::NavigationController&>(*shown).popViewController(true);
            },
            mode),
        true);
  });
}

}  // namespace SBProfileEditingFeature
