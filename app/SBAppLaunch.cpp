#include "app/SBAppLaunch.h"

#include "SonbrixKit/root/SBSonbrixDialog.h"
#include "app/SBAppRunLock.h"
#include "app/SBAppSessionHost.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/AlertController.h"
#include "studio/project/SBProjectLeftovers.h"
#include "studio/project/SBVocalyneAsset.h"

using platform::foundation::Localization::localizedString;
using platform::ui::AlertAction;
using platform::ui::AlertController;
using platform::ui::ViewController;

namespace {

// Over whatever the root shows by then.
void tellOfLostTake(ViewController& root) {
  ViewController* top = &root;
  while (ViewController* presented = top->presentedViewController()) top = presented;
  auto alert = AlertController::make(
      localizedString(QStringLiteral("Take Not Found")),
      localizedString(QStringLiteral("The files of the take you recorded last are gone, so it cannot be accepted. "
                                     "Your project is as it was before that take: record the cell again.")),
      AlertController::Style::Alert);
  alert->addAction(AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Cancel));
  top->present(alert, true);
}

}  // namespace

namespace SBAppLaunch {

std::shared_ptr<ViewController> rootScreen(std::function<bool()> firstAppearance) {
  // The sweep opens every project's store as it reads what each names. A run that
  // holds no lock only opens them: what it would sweep, another run may be writing.
  bool takeLost = false;
  if (SBAppRunLock::mayTidyLeftovers()) {
    takeLost = SBProjectLeftovers::sweep() > 0;
  } else {
    SBVocalyneAsset::loadMedia();
  }
  auto shown = std::make_shared<std::weak_ptr<ViewController>>();
  auto root = SBSonbrixDialog::sharedInstance().createFeedViewController(
      SBAppSessionHost::shared(), [firstAppearance = std::move(firstAppearance), takeLost, shown] {
        const bool handsOver = firstAppearance && firstAppearance();
        const auto screen = shown->lock();
        if (takeLost && screen) tellOfLostTake(*screen);
        return handsOver;
      });
  *shown = root;
  return root;
}

}  // namespace SBAppLaunch
