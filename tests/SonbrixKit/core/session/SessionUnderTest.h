#pragma once

#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "platform/reactive/TestScheduler.h"
#include "platform/security/KeychainStore.h"
#include "tests/SonbrixKit/core/foundation/RecordingLogDelegate.h"
#include "tests/SonbrixKit/support/RecordingProvider.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/TemporaryHome.h"

#include <memory>

namespace sonbrixtest {

// A session on the virtual clock, whose requests go to a recording provider, over
// its own settings and secure storage in a temporary home; `restart` ends it and
// starts another over what it stored, as the next launch would.
class SessionTest : public testsupport::TemporaryHomeTest {
 protected:
  static inline const QString signInAnswer =
      R"({"accessToken":"tok-anna-1","profile":{"profileID":"U1","email":"anna@example.com","username":"anna"}})";

  SessionTest();
  ~SessionTest() override;

  // Ends the session and starts a new one as after a restart of the program, whose
  // host reports `pushEndpoint` (when given) before the session starts.
  void restart(const QString& pushEndpoint = {});
  // Signs in as "anna@example.com" (U1) through the provider, on the clock.
  void signIn();
  // Subscribes and runs the clock until nothing is left.
  reactivetest::EventRecorder run(const platform::reactive::Signal& signal);
  QStringList requestLines() const;

  std::shared_ptr<platform::reactive::TestScheduler> clock = std::make_shared<platform::reactive::TestScheduler>();
  std::shared_ptr<RecordingProvider> provider = std::make_shared<RecordingProvider>(clock);
  std::shared_ptr<RecordingLogDelegate> log = std::make_shared<RecordingLogDelegate>();
  std::unique_ptr<SBSettings> settings;
  std::unique_ptr<SBCache> cache;
  std::shared_ptr<SBSession> session;

 private:
  void start(const QString& pushEndpoint = {});
};

}  // namespace sonbrixtest
