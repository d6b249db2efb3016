/*
 * Turns a press of the join button into a chain: refresh the post, build the store and open view
 * models from it, send the start call, and hand the opening to the view manager. A row whose model
 * is not a join model gets a command that does nothing and the inherited thumbnail behaviour.
 */
#include "SonbrixKit/activity/SBActivityJoinCollaborationViewModel.h"

#include "SonbrixKit/activity/SBActivityJoinCollaborationModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/feed/SBOpenAppViewModel.h"
#include "SonbrixKit/social/screens/SBStoreKitViewModel.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/ui/views/View.h"

using platform::reactive::Command;
using platform::reactive::Signal;

SBActivityJoinCollaborationViewModel::SBActivityJoinCollaborationViewModel(
    std::shared_ptr<SBActivityUserActionModel> model, std::shared_ptr<SBViewManager> viewManager)
    : SBActivityUserActionViewModel(std::move(model), std::move(viewManager)),
      collabTitle_(SBCoreKitConstants::localizedString(QStringLiteral("Collab"))) {}

Command SBActivityJoinCollaborationViewModel::joinCollaborationCommand() {
  if (joinCommand_) return *joinCommand_;
  const auto join = std::dynamic_pointer_cast<SBActivityJoinCollaborationModel>(rowModel());
  // The command holds the join model strongly but the view manager weakly, and does not capture
  // this view model, which owns the command and would form a cycle with it.
  const std::weak_ptr<SBViewManager> manager = viewManager();
  joinCommand_ = Command([join, manager](const QVariant& input) {
    if (!join) return Signal::empty();
    const SBActionSender sender = input.value<std::shared_ptr<platform::ui::View>>();
    return join->refresh().take(1).flattenMap([join, manager, sender](const QVariant&) {
      const auto viewManager = manager.lock();
      if (!viewManager) return Signal::empty();
      // Built only after the refresh has delivered, because it may have replaced the post these
      // read.
      auto store = std::make_shared<SBStoreKitViewModel>(join->store(), viewManager);
      auto open = std::make_shared<SBOpenAppViewModel>(join->collaborate(), viewManager, std::move(store));
      // Subscribed on its own, so the opening does not wait for the start call.
      join->joinCollaboration().subscribe({});
      return viewManager->action(open, sender);
    });
  });
  return *joinCommand_;
}

void SBActivityJoinCollaborationViewModel::postImageSelected() {
  if (!std::dynamic_pointer_cast<SBActivityJoinCollaborationModel>(rowModel())) {
    SBActivityUserActionViewModel::postImageSelected();
    return;
  }
  openPost(rowModel()->postId(), shared_from_this());
}
