#include "app/SBAppLaunch.h"

#include "SonbrixKit/root/SBSonbrixDialog.h"
#include "app/SBAppRunLock.h"
#include "app/SBAppSessionHost.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/UserFolders.h"
#include "platform/ui/controllers/AlertController.h"
#include "studio/project/SBProjectLeftovers.h"
#include "studio/project/SBTakeRecovery.h"
#include "studio/project/SBVocalyneAsset.h"

using platform::foundation::Localization::localizedString;
using platform::ui::AlertAction;
using platform::ui::AlertController;
using platform::ui::ViewController;

namespace {

// What the sweep found that the person must know, as one alert: a title and its paragraphs.
using Notice = std::pair<QString, QStringList>;

std::optional<Notice> noticeOf(const SBProjectLeftovers::Findings& found) {
  QString title;
  QStringList paragraphs;
  const auto say = [&](const QString& heading, const QString& paragraph) {
    if (title.isEmpty()) title = localizedString(heading);
    paragraphs << paragraph;
  };
  if (found.offeredTakes > 0) {
    say(QStringLiteral("Take Recovered"),
        localizedString(QStringLiteral("The program ended before your last take was saved. It waits in its cell "
                                       "to be accepted: review it, then keep it or record the cell again.")));
  }
  if (found.keptAside > 0) {
    say(QStringLiteral("Recordings Kept"),
        localizedString(QStringLiteral("The program ended before some of your recordings were saved in their "
                                       "project. They are kept in %1."))
            .arg(platform::foundation::UserFolders::shownPath(SBTakeRecovery::keptAsideFolder())));
  }
  if (!found.notMovedFrom.isEmpty()) {
    QStringList folders;
    for (const QString& folder : found.notMovedFrom) folders << platform::foundation::UserFolders::shownPath(folder);
    say(QStringLiteral("Recordings Kept"),
        localizedString(QStringLiteral("The program ended before some of your recordings were saved in their "
                                       "project, and they could not be moved to %1. They stay in %2 for now, and "
                                       "the program moves them when it next starts: do not delete that project "
                                       "before then."))
            .arg(platform::foundation::UserFolders::shownPath(SBTakeRecovery::keptAsideFolder()),
                 folders.join(QStringLiteral(", "))));
  }
  if (found.droppedTakes > 0) {
    say(QStringLiteral("Take Not Found"),
        localizedString(QStringLiteral("The files of the take you recorded last are gone, so it cannot be accepted. "
                                       "Your project is as it was before that take: record the cell again.")));
  }
  if (paragraphs.isEmpty()) return std::nullopt;
  return std::pair{title, paragraphs};
}

// Over whatever the root shows by then. A root that hands over to the studio closes
// what it presents to show the studio, so then the notice waits for the studio, a
// few seconds at most.
void tell(const std::weak_ptr<ViewController>& root, const Notice& notice, bool afterTheStudio, int triesLeft = 50) {
  const auto screen = root.lock();
  if (!screen) return;
  if (afterTheStudio && !screen->presentedViewController() && triesLeft > 0) {
    platform::foundation::DispatchQueue::main().asyncAfter(
        0.1, [root, notice, triesLeft] { tell(root, notice, true, triesLeft - 1); });
    return;
  }
  ViewController* top = screen.get();
  while (ViewController* presented = top->presentedViewController()) top = presented;
  auto alert =
      AlertController::make(notice.first, notice.second.join(QStringLiteral("\n\n")), AlertController::Style::Alert);
  alert->addAction(AlertAction::make(localizedString(QStringLiteral("OK")), AlertAction::Style::Cancel));
  top->present(alert, true);
}

}  // namespace

namespace SBAppLaunch {

std::shared_ptr<ViewController> rootScreen(std::function<bool()> firstAppearance) {
  // The sweep opens every project's store as it reads what each names. A run that
  // holds no lock only opens them: what it would sweep, another run may be writing.
  std::optional<Notice> notice;
  if (SBAppRunLock::mayTidyLeftovers()) {
    notice = noticeOf(SBProjectLeftovers::sweep());
  } else {
    SBVocalyneAsset::loadMedia();
  }
  auto shown = std::make_shared<std::weak_ptr<ViewController>>();
  auto root = SBSonbrixDialog::sharedInstance().createFeedViewController(
      SBAppSessionHost::shared(), [firstAppearance = std::move(firstAppearance), notice, shown] {
        const bool handsOver = firstAppearance && firstAppearance();
        if (notice) tell(*shown, *notice, handsOver);
        return handsOver;
      });
  *shown = root;
  return root;
}

}  // namespace SBAppLaunch
