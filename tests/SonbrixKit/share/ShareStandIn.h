#pragma once

#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/share/SBShareDialog.h"
#include "SonbrixKit/share/SBSharedResult.h"
#include "tests/SonbrixKit/core/api/UploadStandIn.h"

#include <QVariantMap>

#include <memory>
#include <optional>

namespace sonbrixtest {

// A whole session over the service's HTTPS stand-in and its storage stand-in: the
// program's own registry, HTTP client and upload manager, on the main queue.
class ShareStandInTest : public UploadStandInTest {
 protected:
  ShareStandInTest();
  ~ShareStandInTest() override;

  // Signs in through the stand-in as the registered user "u1" ("anna"), or anonymously.
  void signIn(bool anonymous = false);
  // The stand-in creates post "v77" and takes its files.
  void servePostCreation();
  // A video ready to post: a thumbnail and a video file.
  std::shared_ptr<SBVideoContent> videoContent();
  // What a share dialog's completion was handed.
  struct Outcome {
    std::shared_ptr<SBSharedResult> result;
    std::optional<platform::foundation::Error> error;
  };
  static SBShareDialog::Completion recordInto(std::optional<Outcome>& outcome) {
    return [&outcome](std::shared_ptr<SBSharedResult> result, std::optional<platform::foundation::Error> error) {
      outcome = Outcome{std::move(result), std::move(error)};
    };
  }

  // The JSON body of the one post creation the stand-in received; empty without one.
  QVariantMap postCreationBody() const;

  std::unique_ptr<SBSettings> settings;
  std::unique_ptr<SBCache> secureCache;
  std::shared_ptr<SBSession> session;
  std::shared_ptr<SBSessionModel> sessionModel;
};

}  // namespace sonbrixtest
