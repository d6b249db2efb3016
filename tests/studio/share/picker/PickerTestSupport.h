#pragma once

#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/media/AudioOutput.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBMediaPickerControllerDelegate.h"
#include "tests/support/PhotoLibraryFixtures.h"
#include "tests/support/RunLoop.h"

#include <memory>

namespace pickertest {

// The screen that opened the picker: keeps what it is handed, dismisses nothing.
class Opener : public platform::ui::ViewController, public SBMediaPickerControllerDelegate {
 public:
  std::vector<QVariantList> chosen;
  int cancels = 0;
  void sbMediaPickerControllerDidCancel(platform::ui::ViewController&) override { ++cancels; }
  void sbMediaPickerControllerDidSelectItems(platform::ui::ViewController&, const QVariantList& items) override {
    chosen.push_back(items);
  }
};

// A photo library in a fresh home, a phone window whose root opens the screens under
// test, and a silent sound device on a virtual clock for the previews' players.
class PickerTest : public testsupport::PhotoLibraryTest {
 protected:
  void SetUp() override {
    PhotoLibraryTest::SetUp();
    platform::ui::Application::resetShared();
    platform::media::AudioOutput::setDefaultOutput(std::make_shared<platform::audio::DeviceAudioOutput>(device));
    window->setRootViewController(opener);
    window->makeKeyAndVisible();
  }
  void TearDown() override {
    window->setRootViewController(nullptr);
    platform::media::AudioOutput::setDefaultOutput(nullptr);
    platform::ui::Application::resetShared();
    PhotoLibraryTest::TearDown();
  }
  void settle() {
    testsupport::runLoopFor(0.05);
    window->layoutIfNeeded();
    driver.finishAnimations();
  }
  platform::ui::ViewController* top() const { return window->topPresentedViewController(); }
  platform::ui::AlertController* shownAlert() const { return dynamic_cast<platform::ui::AlertController*>(top()); }
  // Closes the alert on top with its first button, as the user taps it.
  void answerAlert() {
    auto* alert = shownAlert();
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(tap(alert->actions().front()->title()));
  }
  bool tap(const QString& text) {
    platform::ui::View* view = driver.find(text);
    if (!view) return false;
    const bool tapped = driver.tap(*view);
    settle();
    return tapped;
  }

  std::shared_ptr<platform::audio::NullAudioDevice> device = std::make_shared<platform::audio::NullAudioDevice>();
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<Opener> opener = std::make_shared<Opener>();
  platform::ui::TestDriver driver{*window};
};

}  // namespace pickertest
