#pragma once

#include "SonbrixKit/share/SBShareSonbrixBaseModel.h"
#include "SonbrixKit/vine/SBVineRecords.h"
#include "platform/reactive/ObservableProperty.h"

#include <memory>

class SBVineSession;

// The model of the Vine post screen: the content, the Vine channel chosen (none at
// first) and the signed-in Vine account. Main thread.
class SBShareVineModel : public SBShareSonbrixBaseModel {
 public:
  SBShareVineModel(std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBContent> content,
                   std::shared_ptr<SBVineSession> vineSession);

  const std::shared_ptr<SBVineSession>& vineSession() const { return vineSession_; }
  const std::optional<SBSocialNetworkUser>& currentUser() const { return currentUser_; }

  SBVineChannel shareVineChannel() const { return channel_.get<SBVineChannel>(); }
  void setShareVineChannel(const SBVineChannel& channel) { channel_.setValue(QVariant::fromValue(channel)); }
  // The chosen SBVineChannel, then each change.
  platform::reactive::Signal shareVineChannelSignal() const { return channel_.signal(); }

  // Vine's featured channels in the answer's order, as one QList<SBVineChannel>.
  platform::reactive::Signal next() const;

 private:
  std::shared_ptr<SBVineSession> vineSession_;
  std::optional<SBSocialNetworkUser> currentUser_;
  platform::reactive::ObservableProperty channel_;
};
