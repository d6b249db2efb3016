/*
 * Ties a pair of buttons to a collaboration request in two parts. The fixed style and the tap
 * actions are set by connect, while bind follows the looks of one particular request, so a change
 * of request needs a new bind but no new connect.
 */
#include "SonbrixKit/activity/SBActivityRequestButtons.h"

#include "SonbrixKit/activity/SBActivityCollaborationRequestViewModel.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controls/Button.h"

namespace SBActivityRequestButtons {

void connect(platform::ui::Button& accept, platform::ui::Button& dismiss,
             std::function<std::shared_ptr<SBActivityCollaborationRequestViewModel>()> current) {
  for (platform::ui::Button* button : {&accept, &dismiss}) {
    button->setClipsToBounds(true);
    button->titleLabel().setFont(boldSBFeedFontWithSize(12));
  }
  // The request is asked for at the tap, not at connection, so the tap acts on whatever `current`
  // answers then; null makes it do nothing.
  accept.addAction(platform::ui::TouchUpInside, [current](auto&) {
    if (const auto request = current()) request->acceptCommand().execute();
  });
  dismiss.addAction(platform::ui::TouchUpInside, [current](auto&) {
    if (const auto request = current()) request->dismissCommand().execute();
  });
}

platform::reactive::Disposable bind(const std::shared_ptr<SBActivityCollaborationRequestViewModel>& request,
                                    platform::ui::Button& accept, platform::ui::Button& dismiss) {
  // The subscription doesn't keep the request alive, but it holds both buttons by reference, so it
  // must be disposed before either is destroyed.
  const std::weak_ptr<SBActivityCollaborationRequestViewModel> weak = request;
  return request->buttonsChanged().deliverOn(SBModelSchedulers::main()).subscribeNext([weak, &accept, &dismiss](auto&) {
    const auto request = weak.lock();
    if (!request) return;
    request->acceptButton().configure(accept);
    request->dismissButton().configure(dismiss);
  });
}

}  // namespace SBActivityRequestButtons
