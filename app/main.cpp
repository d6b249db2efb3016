#include "app/SBAppAccessPrompt.h"
#include "app/SBAppHostServices.h"
#include "app/SBAppLaunch.h"
#include "app/SBAppRemoteDriver.h"
#include "app/SBAppSessionHost.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/media/AudioOutput.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/views/Window.h"
#include "studio/common/QXDevice.h"
#include "studio/recording/SBCameraView.h"
#include "studio/start/SBVocalyneProjectMenuController.h"

#include <QGuiApplication>

#include <cstdio>

namespace {
bool hasDisplay() {
  const QByteArray platformName = qgetenv("QT_QPA_PLATFORM");
  if (!platformName.isEmpty()) return platformName != "offscreen" && platformName != "minimal";
  return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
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
  SBAppHostServices::install();
  SBCameraView::setupAudioSession();
  // Players sound through the session's device, at the session's rate and buffer.
  const auto& session = platform::audio::AudioSession::sharedInstance();
  platform::media::AudioOutput::setDefaultOutput(std::make_shared<platform::audio::DeviceAudioOutput>(
      session.device(), platform::media::AudioOutputFormat{session.sampleRate(), 2, session.framesPerBuffer()}));
  SBVocalyneProjectMenuController::trackAppInstalled();
  auto window = std::make_shared<platform::ui::Window>();
  QXDevice::setMainScreen(QXDevice::screenOfWindow(*window));
  SBAppAccessPrompt::install(window);
  window->setRootViewController(SBAppLaunch::rootScreen());
  window->makeKeyAndVisible();
  platform::ui::WindowHost host(window);
  host.setTitle(QStringLiteral("Vocalyne"));
  host.show();
  const auto remoteDriver = SBAppRemoteDriver::startIfAsked(host);
  SBAppSessionHost::shared()->handleLaunchArguments(app.arguments().mid(1));
  return app.exec();
}
