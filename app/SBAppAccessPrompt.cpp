/*
 * Puts the camera, microphone and photo library questions to the person as alerts, and opens the
 * access page when something follows the settings link. install registers one prompt for capture,
 * one for photos and a URL opener; the callbacks hold the window weakly and look for its topmost
 * controller only when they run.
 */
#include "app/SBAppAccessPrompt.h"

#include "app/SBAppAccessSettingsController.h"
#include "platform/capture/CaptureAuthorization.h"
#include "platform/foundation/ChildProcess.h"
#include "platform/foundation/Localization.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/views/Window.h"

#include "studio/common/SBHostServices.h"

#include <QGuiApplication>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {

QString text(const char* key) { return localizedString(QString::fromUtf8(key)); }

// Shows the question over whatever the window shows; without a window the answer is no.
void ask(const std::weak_ptr<Window>& window, const QString& what, std::function<void(bool granted)> answer) {
  const auto shown = window.lock();
  ViewController* top = shown ? shown->topPresentedViewController() : nullptr;
  // The callback runs even when no alert can be shown, so the request ends as refused instead of
  // staying open.
  if (!top) return answer(false);
  // Both places are filled in one call, so a "%2" inside the program's own name is left as it is.
  const QString title =
      text("\u201C%1\u201D Would Like to Access %2").arg(QGuiApplication::applicationDisplayName(), what);
  auto alert = AlertController::make(
      title, text("You can change this later on the Information screen, under Camera, Microphone & Photos."),
      AlertController::Style::Alert);
  alert->addAction(
      AlertAction::make(text("Don't Allow"), AlertAction::Style::Cancel, [answer](AlertAction&) { answer(false); }));
  alert->addAction(
      AlertAction::make(text("Allow"), AlertAction::Style::Default, [answer](AlertAction&) { answer(true); }));
  top->present(alert, true);
}

// The information screen, opened at its access page over whatever the window shows.
bool openAccessPage(const std::weak_ptr<Window>& window) {
  const auto shown = window.lock();
  ViewController* top = shown ? shown->topPresentedViewController() : nullptr;
  const auto information = SBHostServices::hooks().settingsScreen;
  if (!top || !information) return false;
  // The access page needs a stack to be pushed on; a hook that gives another kind of screen makes
  // this answer false, with nothing shown.
  const auto stack = std::dynamic_pointer_cast<NavigationController>(information());
  if (!stack) return false;
  // Pushed without animation before the stack is presented, so it comes up already at the access
  // page, with the information screen one step back.
  stack->pushViewController(SBAppAccessSettingsController::create(), false);
  top->present(stack, true);
  return true;
}

}  // namespace

namespace SBAppAccessPrompt {

void install(std::weak_ptr<Window> window) {
  using platform::capture::CaptureMediaType;
  platform::capture::CaptureAuthorization::setPrompt([window](CaptureMediaType type, std::function<void(bool)> answer) {
    ask(window, type == CaptureMediaType::Video ? text("the Camera") : text("the Microphone"), std::move(answer));
  });
  platform::photos::PhotoLibrary::setAuthorizationPrompt(
      [window](std::function<void(bool)> answer) { ask(window, text("Your Photos"), std::move(answer)); });
  // The alerts that send the person to the settings open the program's own page.
  Application& application = Application::shared();
  const QUrl settings(Application::openSettingsURLString);
  application.setOpenableSchemes({settings.scheme()});
  application.setURLOpener([window, settings](const QUrl& url) {
    // Only the scheme is compared, so whatever follows "app-settings:" leads to the same page;
    // other links are passed on to openURL.
    if (url.scheme() == settings.scheme()) return openAccessPage(window);
    return platform::foundation::ChildProcess::openURL(url);
  });
}

}  // namespace SBAppAccessPrompt
