#pragma once

#include "SonbrixKit/core/api/SBSessionCache.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/api/SBUserSession.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/reactive/TestScheduler.h"
#include "tests/SonbrixKit/support/RecordingProvider.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/TemporaryHome.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace sonbrixtest {

// The session as the API manager sees it: who is signed in and the signed-in
// user's following count.
class SignedInSession : public SBUserSession {
 public:
  bool isLoggedIn() const override { return !signedInId.isEmpty(); }
  QString userId() const override { return signedInId; }
  bool userIsLoggedInUser(const QString& id) const override { return !id.isEmpty() && id == signedInId; }
  void setUser(std::shared_ptr<QXKUser> user) override { storedUser = std::move(user); }
  void changeFollowing(const QString&, bool following) override {
    followingCount = following ? followingCount + 1 : std::max<qint64>(followingCount - 1, 0);
  }

  QString signedInId;
  qint64 followingCount = 0;
  std::shared_ptr<QXKUser> storedUser;
};

// An API manager over a recording provider, the session cache and the settings, with
// its background and main work on one virtual clock.
class SonbrixManagerTest : public testsupport::TemporaryHomeTest {
 protected:
  // A request the provider never answers keeps its subscription for as long as it is
  // not disposed: each test ends what it started.
  ~SonbrixManagerTest() override {
    for (const auto& subscription : subscriptions) subscription.dispose();
  }

  // Subscribes until the test ends.
  reactivetest::EventRecorder record(const platform::reactive::Signal& signal) {
    reactivetest::EventRecorder recorder;
    subscriptions.push_back(recorder.record(signal));
    return recorder;
  }
  // Subscribes and runs the clock until nothing is left to do.
  reactivetest::EventRecorder run(const platform::reactive::Signal& signal) {
    const reactivetest::EventRecorder recorder = record(signal);
    clock->runAll();
    return recorder;
  }

  // A video post "../x" of the owner "a/b" with two collaborators.
  static std::shared_ptr<SBMediaPost> post() {
    auto post = std::make_shared<SBMediaPost>();
    post->id = QStringLiteral("../x");
    post->postType = QStringLiteral("video");
    post->profileID = QStringLiteral("a/b");
    post->collaborators = {SBCollaborator::withProfileID(QStringLiteral("c1")),
                           SBCollaborator::withProfileID(QStringLiteral("c2"))};
    return post;
  }

  std::shared_ptr<platform::reactive::TestScheduler> clock = std::make_shared<platform::reactive::TestScheduler>();
  std::shared_ptr<RecordingProvider> provider = std::make_shared<RecordingProvider>(clock);
  std::shared_ptr<SignedInSession> session = std::make_shared<SignedInSession>();
  std::shared_ptr<SBSessionCache> cache = SBSessionCache::create(clock);
  SBSettings settings{platform::foundation::UserDefaults::standard()};
  SBSonbrixManager manager{
      provider,      nullptr, session, cache, std::make_shared<SBRequestBuilder>(), settings, QStringLiteral("own-app"),
      {clock, clock}};
  std::vector<platform::reactive::Disposable> subscriptions;
};

}  // namespace sonbrixtest
