#include "app/SBAppSettingsController.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/media/AudioOutput.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/views/Window.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/overlays/SBWatermark.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBVocalyneRecordSettingsController.h"
#include "studio/songs/SBSongAudioController.h"
#include "studio/songs/SBVocalyneEditorBackgroundAudioController.h"
#include "studio/songs/SBVocalyneSearchSongController.h"
#include "studio/start/SBVocalyneMainNavigationController.h"
#include "studio/start/SBVocalyneProjectMenuController.h"

#include <QGuiApplication>

#include <cstdio>

namespace {
bool hasDisplay() {
  const QByteArray platformName = qgetenv("QT_QPA_PLATFORM");
  if (!platformName.isEmpty()) return platformName != "offscreen" && platformName != "minimal";
  return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// Closes the information screen's stack when its Done is pressed.
class InformationCloser : public SBAppSettingsControllerDelegate {
 public:
  void sbAppSettingsControllerDidCancel(SBAppSettingsController& controller) override {
    if (auto* stack = controller.navigationController()) stack->dismiss(true);
  }
};

// The information screen in its own navigation stack, with the studio's black bars.
std::shared_ptr<platform::ui::NavigationController> informationStack() {
  using namespace platform::ui;
  static InformationCloser closer;
  auto settings = SBAppSettingsController::create();
  settings->setSettingsDelegate(&closer);
  auto navigation = std::make_shared<NavigationController>(settings);
  BarStyle& style = navigation->navigationBar().style();
  style.kind = BarStyle::Kind::Black;
  style.barTintColor = Qt::black;
  style.tintColor = Qt::white;
  navigation->navigationBar().applyStyle();
  navigation->navigationBar().titleLabel().setTextColor(Qt::white);
  navigation->toolbar().style() = style;
  navigation->toolbar().applyStyle();
  return navigation;
}

// The host services the studio asks for, filled before anything reads them; hooks of
// folders not built yet stay empty.
void installHostServices() {
  SBHostServices::Hooks hooks;
  hooks.settingsScreen = [] { return informationStack(); };
  hooks.recordSettingsScreen = [] { return SBVocalyneRecordSettingsController::create(); };
  hooks.guideSongPane = [] { return SBSongAudioController::create(); };
  hooks.inputGain = [] { return double(platform::audio::AudioSession::sharedInstance().inputGain()); };
  hooks.singleClipProject = [] {
    const auto project = SBVocalyneAsset::workingVocalyneAsset();
    return project && project->isSingleGrid();
  };
  hooks.resetWatermarkForNewProject = &SBWatermark::resetWatermarkForNewProject;
  hooks.editorScreen = [] { return SBVocalyneEditorController::create(); };
  hooks.songSearchScreen = [] { return SBVocalyneSearchSongController::create(); };
  hooks.backgroundAudioScreen = [] { return SBVocalyneEditorBackgroundAudioController::create(); };
  hooks.progressOverlayView = [] { return std::make_shared<SBVocalyneProgressView>(); };
  SBHostServices::install(std::move(hooks));
}
}  // namespace

int main(int argc, char** argv) {
  QGuiApplication::setApplicationName(QStringLiteral("vocalyne"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Vocalyne"));
  QGuiApplication::setApplicationVersion(QStringLiteral(VOCALYNE_VERSION));
  if (!hasDisplay()) {
    std::puts("Vocalyne: no display found, so no window to open; exiting.");
    return 0;
  }
  QGuiApplication app(argc, argv);
  installHostServices();
  SBCameraView::setupAudioSession();
  // Players sound through the session's device, at the session's rate and buffer.
  const auto& session = platform::audio::AudioSession::sharedInstance();
  platform::media::AudioOutput::setDefaultOutput(std::make_shared<platform::audio::DeviceAudioOutput>(
      session.device(), platform::media::AudioOutputFormat{session.sampleRate(), 2, session.framesPerBuffer()}));
  SBVocalyneProjectMenuController::trackAppInstalled();
  auto window = std::make_shared<platform::ui::Window>();
  QXDevice::setMainScreen(QXDevice::screenOfWindow(*window));
  window->setRootViewController(SBVocalyneMainNavigationController::instantiateInitialViewController());
  window->makeKeyAndVisible();
  platform::ui::WindowHost host(window);
  host.setTitle(QStringLiteral("Vocalyne"));
  host.show();
  return app.exec();
}
