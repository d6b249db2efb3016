#pragma once

#include "platform/audio/AudioSession.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/services/AnalyticsClient.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/support/NullAudioSession.h"

#include <memory>
#include <vector>

namespace settingstest {

// A phone window in a fresh home without a project, the audio session on a fresh
// null device (built-in microphone and speaker), no host services installed.
class SettingsScreenTest : public projecttest::ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    platform::audio::AudioSession::setDevice(device);
    platform::ui::Application::resetShared();
    platform::services::AnalyticsClient::sharedInstance().clearRecords();
    SBHostServices::install({});
  }
  void TearDown() override {
    window->setRootViewController(nullptr);
    SBHostServices::install({});
    platform::ui::Application::resetShared();
    ProjectTest::TearDown();
  }
  void show(std::shared_ptr<platform::ui::ViewController> root) {
    navigation = std::make_shared<platform::ui::NavigationController>(std::move(root));
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    driver.finishAnimations();
  }
  // Headphones instead of the speaker, as plugging them in would.
  void plugHeadphones() {
    device->setOutputs({testsupport::port(platform::audio::AudioPortType::Headphones, "Headphones", 2)});
    testsupport::runLoopFor(0.01);
  }
  // The controller presented over the navigation stack, when it is a T.
  template <typename T>
  T* presented() const {
    return dynamic_cast<T*>(navigation->presentedViewController());
  }
  static std::vector<QVariantMap> events(const QString& name) {
    std::vector<QVariantMap> found;
    for (const auto& record : platform::services::AnalyticsClient::sharedInstance().records()) {
      if (record.kind == platform::services::AnalyticsClient::RecordKind::Event && record.name == name)
        found.push_back(record.properties);
    }
    return found;
  }

  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  std::shared_ptr<platform::audio::NullAudioDevice> device =
      std::make_shared<platform::audio::NullAudioDevice>(platform::audio::NullAudioDevice::Output::Kept);
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::NavigationController> navigation;
  platform::ui::TestDriver driver{*window};
};

}  // namespace settingstest
