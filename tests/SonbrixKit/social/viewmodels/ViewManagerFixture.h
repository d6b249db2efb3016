#pragma once

#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/DeviceScreen.h"
#include "platform/ui/views/Window.h"
#include "tests/SonbrixKit/core/foundation/RecordingLogDelegate.h"
#include "tests/SonbrixKit/social/viewmodels/StandInScreens.h"
#include "tests/support/CompletionFlag.h"

#include <gtest/gtest.h>

#include <memory>

// A phone window showing a tab's navigation stack, a view manager on it, the
// stand-in screens registered and the library's log recorded.
class ViewManagerFixture : public ::testing::Test {
 protected:
  ViewManagerFixture() {
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    standins::registerScreens(SBScreenTable::shared());
    SBLogger::sharedInstance().setDelegate(log);
  }
  ~ViewManagerFixture() override {
    // Screens hold their view models, which hold the manager: emptying its stack
    // lets them all go.
    for (const auto& each : managers) each->dismissAll();
    drainMainQueue();
    SBScreenTable::shared().reset();
    platform::ui::DeviceScreen::setMain({});
    SBLogger::sharedInstance().setDelegate(nullptr);
  }

  // The device's idiom, and the window's traits to match.
  void useTablet(bool tablet) {
    platform::ui::DeviceScreen screen;
    screen.padIdiom = tablet;
    platform::ui::DeviceScreen::setMain(screen);
    window->setTraitCollection(tablet ? platform::ui::TraitCollection::pad() : platform::ui::TraitCollection::phone());
  }

  // Runs the main queue until everything dispatched to it before this call has run.
  static void drainMainQueue() {
    testsupport::CompletionFlag reached;
    platform::foundation::DispatchQueue::main().async([reached] { reached.set(); });
    ASSERT_TRUE(reached.wait());
  }

  std::shared_ptr<SBViewManager> makeManager(std::shared_ptr<platform::ui::NavigationController> navigation,
                                             bool modal) {
    managers.push_back(std::make_shared<SBViewManager>(std::move(navigation), modal));
    return managers.back();
  }

  // A modal flow as the library opens one: its own navigation controller presented
  // over the tab, with a manager of its own.
  std::shared_ptr<SBViewManager> presentModalFlow() {
    auto flow = std::make_shared<platform::ui::NavigationController>(
        std::make_shared<standins::NamedScreen>("FlowRoot", nullptr));
    root->present(flow, false);
    return makeManager(flow, true);
  }

  template <typename Model>
  std::shared_ptr<Model> make(const std::shared_ptr<SBViewManager>& viewManager) {
    return std::make_shared<Model>(nullptr, viewManager);
  }

  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::NavigationController> root =
      std::make_shared<platform::ui::NavigationController>(std::make_shared<standins::NamedScreen>("Root", nullptr));
  std::vector<std::shared_ptr<SBViewManager>> managers;
  std::shared_ptr<SBViewManager> manager = makeManager(root, false);
  std::shared_ptr<RecordingLogDelegate> log = std::make_shared<RecordingLogDelegate>();
};
