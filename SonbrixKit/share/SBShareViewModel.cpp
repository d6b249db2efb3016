/*
 * Builds a share sheet for a post and presents it when the returned signal is subscribed to. The
 * sheet carries two items, the page link and the post itself, and its completion handler does the
 * tracking later, apart from the signal, which has completed by then.
 */
#include "SonbrixKit/share/SBShareViewModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/share/SBInstagramActivity.h"
#include "SonbrixKit/share/SBShareModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/reactive/Scheduler.h"
#include "platform/ui/controllers/ActivityViewController.h"

using platform::reactive::Signal;

SBShareViewModel::SBShareViewModel(std::shared_ptr<SBShareModel> model, std::shared_ptr<SBViewManager> viewManager)
    : SBActionBaseViewModel(model, std::move(viewManager)), shareModel_(std::move(model)) {}

Signal SBShareViewModel::actionOnViewControllerSender(const std::shared_ptr<platform::ui::ViewController>& screen,
                                                      const SBActionSender& sender) {
  // The model and the manager are copied out, so the deferred work does not need this view model
  // to be alive.
  const std::shared_ptr<SBShareModel> model = shareModel_;
  const std::shared_ptr<SBViewManager> manager = viewManager();
  // Deferring makes a fresh sheet for each subscription and reads the post's collaboration flag at
  // that moment, not when the action was requested.
  return Signal::defer([model, manager, screen, sender] {
           std::vector<std::shared_ptr<platform::ui::Activity>> activities;
           if (!model->mediaPost()->collaborative)
             activities.push_back(std::make_shared<SBInstagramActivity>(model->sessionModel(), manager));
           auto sheet = std::make_shared<platform::ui::ActivityViewController>(
               std::vector<platform::ui::ActivityItem>{{QVariant(model->shareURL()), nullptr},
                                                       {QVariant::fromValue(model->mediaPost()), nullptr}},
               std::move(activities));
           // Counted before the sheet is shown, so the handler keeps just a number and reports the
           // count as it was then.
           const qsizetype collaborators = model->mediaPost()->collaborators.size();
           sheet->setCompletionWithItemsHandler([collaborators](const QString& activityType, bool completed) {
             if (!completed) return;
             QXAAnalytics::trackEvent(QStringLiteral("[SB]Shared post"),
                                      QVariantMap{{QStringLiteral("Destination"), activityType},
                                                  {QStringLiteral("#Collaborators"), collaborators}});
           });
           // The manager gets the sheet and its sender before it is presented; without a manager
           // the sheet is presented unprepared.
           if (manager) manager->prepareForPresentation(*sheet, sender);
           screen->present(sheet, true);
           return Signal::empty();
         })
      .subscribeOn(platform::reactive::Scheduler::main());
}
