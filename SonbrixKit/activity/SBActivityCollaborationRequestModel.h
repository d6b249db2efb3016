#pragma once

#include "SonbrixKit/activity/SBActivityUserActionModel.h"
#include "platform/reactive/Signal.h"

// A user's request to collaborate on the viewer's post, which the viewer accepts or
// dismisses. Both are cold: each subscription reports the choice to analytics and
// sends the call again; the model keeps no state about it.
class SBActivityCollaborationRequestModel : public SBActivityUserActionModel {
 public:
  using SBActivityUserActionModel::SBActivityUserActionModel;

  // PUT "collaborators/<post>/<asking user>/approve".
  platform::reactive::Signal accept();
  // DELETE "collaborators/<post>/<asking user>/delete".
  platform::reactive::Signal dismiss();

 private:
  platform::reactive::Signal answer(const QString& actionType);
};
