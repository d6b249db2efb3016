#pragma once

#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/feed/SBFeedFeature.h"
#include "SonbrixKit/social/models/SBFeedModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/ContextMenuView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/core/foundation/RecordingLogDelegate.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"
#include "tests/SonbrixKit/social/viewmodels/StandInScreens.h"
#include "tests/support/CompletionFlag.h"

namespace sonbrixtest {

// A feed named `name` whose one page is there at once.
class OnePageFeed : public SBFeedModel {
 public:
  OnePageFeed(std::shared_ptr<SBSessionModel> sessionModel, const QString& name, QVariantList page)
      : SBFeedModel(std::move(sessionModel), name), page_(std::move(page)) {}
  platform::reactive::Signal next() override { return platform::reactive::Signal::value(page_); }
  bool hasMore() const override { return false; }

 private:
  QVariantList page_;
};

// The social session of SocialModelTest with a phone window showing a tab's stack, a
// view manager on it, the feed folder installed as the program installs it, the
// library's log recorded and outside addresses recorded instead of opened.
class FeedTest : public SocialModelTest {
 protected:
  FeedTest() {
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    SBFeedFeature::install();
    SBLogger::sharedInstance().setDelegate(log);
    settings->setSonbrixAppSchema(QStringLiteral("vocalynesb"));
    platform::ui::Application::shared().setOpenableSchemes({QStringLiteral("partnerapp"), QStringLiteral("instagram")});
    platform::ui::Application::shared().setURLOpener([this](const QUrl& url) {
      opened << url;
      return true;
    });
  }
  ~FeedTest() override {
    manager->dismissAll();
    settle();
    SBScreenTable::shared().reset();
    SBLogger::sharedInstance().setDelegate(nullptr);
    platform::ui::Application::resetShared();
  }

  // Runs the models' clocks and the main queue until both are idle.
  void settle() {
    for (int round = 0; round < 3; ++round) {
      run();
      testsupport::CompletionFlag reached;
      platform::foundation::DispatchQueue::main().async([reached] { reached.set(); });
      ASSERT_TRUE(reached.wait());
      driver.finishAnimations();
    }
  }

  std::shared_ptr<SBFeedPostModel> modelOf(std::shared_ptr<SBMediaPost> record, bool listManagesContent = false) {
    return std::make_shared<SBFeedPostModel>(std::move(record), sessionModel, listManagesContent);
  }

  // A post of this app's scheme.
  static std::shared_ptr<SBMediaPost> appPost(const QString& id, const QString& owner) {
    auto record = post(id, owner);
    record->appLinks = std::make_shared<SBMediaPostAppLinks>();
    record->appLinks->setSchema(QStringLiteral("vocalynesb"));
    return record;
  }

  // What is presented over the tab's stack; null when nothing is.
  platform::ui::ViewController* presented() const {
    auto* top = window->topPresentedViewController();
    return top == root.get() ? nullptr : top;
  }

  // The context menu open over the window; null when none is.
  platform::ui::ContextMenuView* shownMenu() const {
    for (const auto& view : window->subviews()) {
      if (auto* menu = dynamic_cast<platform::ui::ContextMenuView*>(view.get())) return menu;
    }
    return nullptr;
  }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::NavigationController> root =
      std::make_shared<platform::ui::NavigationController>(std::make_shared<standins::NamedScreen>("Root", nullptr));
  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(root, false);
  platform::ui::TestDriver driver{*window};
  std::shared_ptr<RecordingLogDelegate> log = std::make_shared<RecordingLogDelegate>();
  QList<QUrl> opened;
};

}  // namespace sonbrixtest
