#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/analytics/QXALifecycleManager.h"
#include "SonbrixKit/core/analytics/QXAPipelineHooks.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/KeychainStore.h"
#include "platform/ui/controllers/Application.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QStringList>
#include <QThreadPool>

#include <mutex>

#include <gtest/gtest.h>

namespace {

using platform::ui::Application;

// Records every hook the manager calls; the archive's completion waits for the test.
class RecordingHooks : public QXAPipelineHooks {
 public:
  void flush(Completion completion) override { note("flush", completion); }
  void fetchConfiguration(Completion completion) override { note("fetchConfiguration", completion); }
  void archive(Completion completion) override {
    std::lock_guard lock(mutex_);
    calls_ << "archive";
    archiveCompletion = std::move(completion);
  }
  void newSession() override {
    note("newSession", [] {});
  }
  void trackEventProperties(const QString& event, const std::optional<QVariantMap>&) override {
    note("track " + event, [] {});
  }

  QStringList calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  Completion archiveCompletion;

 private:
  void note(const QString& call, const Completion& completion) {
    {
      std::lock_guard lock(mutex_);
      calls_ << call;
    }
    completion();
  }
  mutable std::mutex mutex_;
  QStringList calls_;
};

class QXALifecycleManagerTest : public testsupport::TemporaryHomeTest {
 protected:
  QXALifecycleManagerTest() { Application::resetShared(); }
  ~QXALifecycleManagerTest() override {
    // The hooks outlive the work the managers handed to the global queue.
    QThreadPool::globalInstance()->waitForDone();
    Application::resetShared();
  }

  static void becomeActive() {
    Application::shared().setApplicationState(Application::State::Background);
    Application::shared().setApplicationState(Application::State::Active);
  }

  RecordingHooks hooks;
  std::shared_ptr<platform::security::KeychainStore> keychain =
      std::make_shared<platform::security::KeychainStore>("default");
};

}  // namespace

TEST_F(QXALifecycleManagerTest, TimersRunWhileActiveAndTheFirstActivationTracksTheInstallationAndFetchesOnce) {
  QXALifecycleManager manager(hooks, keychain);
  ASSERT_TRUE(manager.flushTimer() && manager.configurationTimer());
  EXPECT_EQ(manager.flushTimer()->interval(), 20);
  EXPECT_EQ(manager.configurationTimer()->interval(), 2);
  // Ticks during the test would fetch more often than its activations do.
  manager.setFlushInterval(3600);
  manager.setConfigurationInterval(3601);

  Application::shared().setApplicationState(Application::State::Inactive);
  EXPECT_FALSE(manager.flushTimer() || manager.configurationTimer());
  EXPECT_TRUE(
      platform::foundation::UserDefaults::standard().objectForKey(QXAAnalytics::lastTimeActionTakenKey).isValid());

  becomeActive();
  becomeActive();
  ASSERT_TRUE(testsupport::runLoopUntil([this] { return hooks.calls().contains("fetchConfiguration"); }));
  testsupport::runLoopFor(0.1);

  ASSERT_TRUE(manager.flushTimer() && manager.configurationTimer());
  EXPECT_EQ(manager.configurationTimer()->interval(), 3601);
  EXPECT_EQ(hooks.calls().count("track firstInstall"), 1);
  EXPECT_EQ(hooks.calls().count("newSession"), 2);
  EXPECT_EQ(hooks.calls().count("fetchConfiguration"), 1);
  EXPECT_EQ(keychain->string("co.sonbrix.firstInstall"), "installed");

  // A later start of the program on the same installation fetches anew and tracks nothing.
  QXALifecycleManager restarted(hooks, keychain);
  restarted.setFlushInterval(3600);
  restarted.setConfigurationInterval(3600);
  becomeActive();
  EXPECT_TRUE(testsupport::runLoopUntil([this] { return hooks.calls().count("fetchConfiguration") == 2; }));
  EXPECT_EQ(hooks.calls().count("track firstInstall"), 1);
}

TEST_F(QXALifecycleManagerTest, AnIntervalOfZeroStopsItsTimer) {
  QXALifecycleManager manager(hooks, keychain);
  manager.setFlushInterval(0);
  manager.setConfigurationInterval(7);
  EXPECT_FALSE(manager.flushTimer());
  EXPECT_EQ(manager.configurationTimer()->interval(), 7);
}

TEST_F(QXALifecycleManagerTest, TheBackgroundArchiveRunsInsideABackgroundTaskThatItsCompletionEnds) {
  QXALifecycleManager manager(hooks, keychain);
  Application::shared().setApplicationState(Application::State::Background);
  EXPECT_TRUE(hooks.calls().contains("archive"));
  EXPECT_EQ(Application::shared().backgroundTaskCount(), 1u);
  hooks.archiveCompletion();
  EXPECT_EQ(Application::shared().backgroundTaskCount(), 0u);

  // Coming back before the archive completed ends the task too.
  Application::shared().setApplicationState(Application::State::Active);
  Application::shared().setApplicationState(Application::State::Background);
  EXPECT_EQ(Application::shared().backgroundTaskCount(), 1u);
  Application::shared().setApplicationState(Application::State::Active);
  EXPECT_EQ(Application::shared().backgroundTaskCount(), 0u);
  hooks.archiveCompletion();
  EXPECT_EQ(Application::shared().backgroundTaskCount(), 0u);
}
