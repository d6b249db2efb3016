/*
 * Prepares the process, settles whether this run becomes the program, then builds the window and
 * enters the event loop. It ends early with 0 when there is no display or a running program took
 * the arguments, and with 1 when the certificates, the lock or the hand-over fail. Locals are
 * destroyed in reverse order, so their order here is also the shutdown order: the window host goes
 * before the listener, then the application object, and the run lock last.
 */
#include "app/SBAppAccessPrompt.h"
#include "app/SBAppDelegate.h"
#include "app/SBAppHostServices.h"
#include "app/SBAppRemoteDriver.h"
#include "app/SBAppRunLock.h"
#include "app/SBAppSingleInstance.h"
#include "app/SBAppSingleStart.h"
#include "platform/foundation/ApplicationTeardown.h"
#include "platform/foundation/HeapArenas.h"
#include "platform/net/ExtraCertificateAuthorities.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/views/Window.h"
#include "studio/common/QXDevice.h"

#include <QGuiApplication>

#include <cstdio>
#include <optional>

namespace {
// Names a PEM file of certificate authorities trusted beside the system's (a staging
// service's, the local stand-in's).
const char* const authoritiesFileVariable = "VOCALYNE_CA_FILE";

// An explicit Qt platform outranks the display variables: "offscreen" counts as no display, "xcb"
// as one even with DISPLAY unset. Otherwise it is enough that either variable exists, even if
// empty.
bool hasDisplay() {
  const QByteArray platformName = qgetenv("QT_QPA_PLATFORM");
  if (!platformName.isEmpty()) return platformName != "offscreen" && platformName != "minimal";
  return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}
}  // namespace

int main(int argc, char** argv) {
  platform::foundation::shareHeapArenas();
  QGuiApplication::setApplicationName(QStringLiteral("vocalyne"));
  QGuiApplication::setApplicationDisplayName(QStringLiteral("Vocalyne"));
  QGuiApplication::setApplicationVersion(QStringLiteral(VOCALYNE_VERSION));
  // Asked before QGuiApplication is made, since its constructor aborts the process when no
  // platform plugin can start.
  if (!hasDisplay()) {
    std::puts("Vocalyne: no display found, so no window to open; exiting.");
    return 0;
  }
  // Held until the application object, which closes the project stores, has ended.
  std::optional<SBAppRunLock> runLock;
  QGuiApplication app(argc, argv);
  const platform::foundation::ApplicationTeardown teardown;
  // Before anything touches the user's files (making the application object touches
  // none), and moments before this run listens for later starts, which wait for it.
  runLock.emplace();
  QString error;
  if (!platform::net::ExtraCertificateAuthorities::installFromEnvironment(authoritiesFileVariable, &error)) {
    std::fprintf(stderr, "Vocalyne: %s\n", qPrintable(error));
    return 1;
  }
  // mid(1) drops the program's name; Qt has already removed the options it handles itself, such as
  // -platform.
  const auto options = SBAppDelegate::LaunchOptions::fromArguments(app.arguments().mid(1));
  // Sends the arguments as the parsed options give them back, because the receiving run puts them
  // through the same fromArguments().
  switch (SBAppSingleStart::settle(*runLock, options.arguments(), &error)) {
    case SBAppSingleStart::Outcome::run:
      // Two cases reach this point: with the lock held nothing is printed, and without one the run
      // goes on after a warning.
      if (runLock->state() == SBAppRunLock::State::unlocked) {
        std::fprintf(stderr,
                     "Vocalyne: %s. This run leaves what an earlier run left behind, and another start may run "
                     "beside it.\n",
                     qPrintable(runLock->reason()));
      }
      break;
    case SBAppSingleStart::Outcome::handedOver:
      return 0;
    case SBAppSingleStart::Outcome::alreadyRunning:
      std::fputs("Vocalyne is already running, and it could not be handed this start's arguments.\n", stderr);
      return 1;
    case SBAppSingleStart::Outcome::failed:
      std::fprintf(stderr, "Vocalyne: %s\n", qPrintable(error));
      return 1;
  }
  // Opened without a receiver, ahead of the launch work, so later starts can already connect; what
  // is read before setReceiver() is held. A null result is allowed, and this run then takes no
  // hand-overs.
  const auto singleInstance = SBAppSingleInstance::listen();
  auto window = std::make_shared<platform::ui::Window>();
  QXDevice::setMainScreen(QXDevice::screenOfWindow(*window));
  SBAppAccessPrompt::install(window);
  SBAppDelegate& delegate = SBAppDelegate::shared();
  delegate.didFinishLaunching(window, options);
  SBAppHostServices::installSoundOutput();
  platform::ui::WindowHost host(window);
  host.setTitle(QStringLiteral("Vocalyne"));
  host.show();
  if (singleInstance) {
    // Lists already held are delivered inside this call, which is why the delegate has launched
    // and the window is shown by now. The lambda refers to host, which is destroyed before
    // singleInstance, so no events may be processed between the two.
    singleInstance->setReceiver([&](const QStringList& handedOver) {
      host.show();
      delegate.open(SBAppDelegate::LaunchOptions::fromArguments(handedOver));
    });
  }
  // Kept in a named variable so that the result lives until the event loop has ended.
  const auto remoteDriver = SBAppRemoteDriver::startIfAsked(host);
  return app.exec();
}
