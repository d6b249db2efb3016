#include "SonbrixKit/people/SBProfileEditingFeature.h"

#include "SonbrixKit/account/SBProfileCreation.h"
#include "SonbrixKit/account/SBUserSettingsViewModel.h"
#include "SonbrixKit/core/QXAAnalytics.h"
#include "SonbrixKit/people/SBProfileEditShortcut.h"
#include "SonbrixKit/people/SBUserProfileEditViewController.h"
#include "platform/ui/controllers/NavigationController.h"

namespace {
std::shared_ptr<SBUserProfileEditViewController> editor(
    bool createProfileMode, std::function<void()> didFinish,
    qint64 highlight = SBUserProfileEditViewController::HighlightNone) {
  auto screen = SBUserProfileEditViewController::create();
  screen->setInCreateProfileMode(createProfileMode);
  screen->setEditModeToHighlight(highlight);
  screen->setEditDelegate({[didFinish = std::move(didFinish)](SBUserProfileEditViewController&) { didFinish(); }});
  return screen;
}
}  // namespace

namespace SBProfileEditingFeature {

void install() {
  SBProfileCreation::install([](SBProfileCreation::Done done) { return editor(true, std::move(done)); });
  SBUserSettingsViewModel::installDestinations(
      {.profileEditor = [](std::function<void()> didFinishUpdate) { return editor(false, std::move(didFinishUpdate)); },
       .postGrid = {}});
  // The profile header's prompts open the editor at their field over the page, which it leaves when saved.
  SBProfileEditShortcut::install([](platform::ui::ViewController& from, int mode) {
    auto* navigation = from.navigationController();
    if (!navigation) return;
    const std::weak_ptr<platform::ui::ViewController> stack = navigation->shared_from_this();
    navigation->pushViewController(
        editor(
            false,
            [stack] {
              if (const auto shown = stack.lock())
                static_cast<platform::ui::NavigationController&>(*shown).popViewController(true);
            },
            mode),
        true);
    QXAAnalytics::trackEvent(QStringLiteral("FEEDPROFILEEDIT"), {});
  });
}

}  // namespace SBProfileEditingFeature
