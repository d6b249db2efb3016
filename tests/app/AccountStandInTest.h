#pragma once

// The program's wiring against the service's HTTPS stand-in, with a window whose tab a
// view manager drives: the fixture of the account tests. The stand-in answers sign-up,
// sign-in, sign-out, the reset e-mail and the profile "U1", and records every request.
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "app/SBAppHostServices.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/Window.h"
#include "studio/common/SBHostServices.h"
#include "tests/SonbrixKit/core/foundation/RecordingLogDelegate.h"
#include "tests/platform/reactive/EventRecorder.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestTlsIdentity.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>

namespace accounttest {

using testsupport::LocalHttpServer;

inline const QByteArray password = "Tr0mbone-Secret!";
inline const QString profilePath = QStringLiteral("/v1/profiles/U1");

class AccountStandInTest : public testsupport::TemporaryHomeTest {
 protected:
  AccountStandInTest() {
    identity.trustAuthority();
    const QString certificates = home.path() + "/pinned";
    QDir().mkpath(certificates);
    testsupport::writeCertificate(identity.authority(), certificates + "/ServiceCA.vexa");
    qputenv("VOCALYNE_SONBRIX_APIBASEURL", server.url("/v1").toString().toUtf8());
    qputenv("VOCALYNE_SONBRIX_CLIENTTOKEN", "client-token-22-chars");
    qputenv("VOCALYNE_SONBRIX_PINNEDCERTIFICATESFOLDER", certificates.toUtf8());
    const QByteArray account =
        R"({"accessToken":"tok-anna-1","profile":{"profileID":"U1","email":"anna@example.com","username":"anna"}})";
    server.serve("/v1/auth/register", account);
    server.serve("/v1/auth/login", account);
    server.serve("/v1/auth/logout", QByteArray("{}"));
    server.serve("/v1/auth/forgot-password", R"({"resetToken":"r-1"})");
    server.serve(profilePath, R"({"profileID":"U1","email":"anna@example.com","username":"anna"})");
    SBLogger::sharedInstance().setDelegate(log);
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
  ~AccountStandInTest() override {
    SBLogger::sharedInstance().setDelegate(nullptr);
    for (const auto& flow : flows) flow->dismissAll();
    manager->dismissAll();
    for (const char* name :
         {"VOCALYNE_SONBRIX_APIBASEURL", "VOCALYNE_SONBRIX_CLIENTTOKEN", "VOCALYNE_SONBRIX_PINNEDCERTIFICATESFOLDER"}) {
      qunsetenv(name);
    }
    SBHostServices::install({});
    platform::ui::Application::resetShared();
  }

  // Runs a command to its end on the program's loop.
  void runToEnd(const platform::reactive::Signal& execution) {
    reactivetest::EventRecorder recorder;
    recorder.record(execution);
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return recorder.finished(); }, testsupport::patientWaitSeconds));
    ASSERT_FALSE(recorder.error()) << recorder.error()->description().toStdString();
  }
  // Waits for the request `method` `path` number `count` (counting from 1) and answers its body.
  QJsonObject requestBody(const QByteArray& method, const QString& path, int count = 1) {
    QList<LocalHttpServer::Request> matching;
    testsupport::runLoopUntil(
        [&] {
          matching.clear();
          for (const auto& request : server.requests())
            if (request.method == method && request.path == path) matching << request;
          return matching.size() >= count;
        },
        testsupport::patientWaitSeconds);
    if (matching.size() < count) {
      ADD_FAILURE() << "no " << method.toStdString() << " " << path.toStdString();
      return {};
    }
    return QJsonDocument::fromJson(matching[count - 1].body).object();
  }
  // The class of what is presented on top, for a failure message.
  std::string presentedClassName() const {
    const platform::ui::ViewController* top = window->topPresentedViewController();
    return top ? typeid(*top).name() : "none";
  }
  // Taps the button of the alert on screen, once touches are taken again: the request
  // that brought the alert may still hold them for a moment, as it would a person's tap.
  void answerAlert(const QString& button) {
    ASSERT_TRUE(testsupport::runLoopUntil([&] {
      driver.finishAnimations();
      return dynamic_cast<platform::ui::AlertController*>(window->topPresentedViewController()) &&
             !platform::ui::Application::shared().isIgnoringInteractionEvents();
    })) << presentedClassName();
    window->layoutIfNeeded();
    ASSERT_TRUE(driver.tap(button)) << button.toStdString();
  }
  // What `where` answers once it is a `Shown`, animations over and laid out; null
  // when it never becomes one.
  template <typename Shown>
  Shown* onScreen(const std::function<platform::ui::ViewController*()>& where) {
    Shown* shown = nullptr;
    testsupport::runLoopUntil([&] {
      driver.finishAnimations();
      shown = dynamic_cast<Shown*>(where());
      return shown != nullptr;
    });
    window->layoutIfNeeded();
    return shown;
  }
  // A level of its own for a sign-in screen, which closes it when done.
  std::shared_ptr<SBViewManager> modalFlow() {
    auto flow = std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
    flows.push_back(std::make_shared<SBViewManager>(flow, true));
    return flows.back();
  }
  // The body of the first `method` request for `path` whose body holds `key`.
  QJsonObject requestWith(const QByteArray& method, const QString& path, const QString& key) {
    for (const auto& request : server.requests()) {
      const QJsonObject body = QJsonDocument::fromJson(request.body).object();
      if (request.method == method && request.path == path && body.contains(key)) return body;
    }
    ADD_FAILURE() << "no " << method.toStdString() << " " << path.toStdString() << " with " << key.toStdString();
    return {};
  }
  std::shared_ptr<SBUserSettingsItemViewModel> settingsRow(SBUserSettingsViewModel& settings, const QString& title) {
    for (const auto& section : settings.viewModels())
      for (const auto& row : section)
        if (row->title() == title) return row;
    return nullptr;
  }

  testsupport::TestTlsIdentity identity;
  LocalHttpServer server{&identity};
  std::shared_ptr<RecordingLogDelegate> log = std::make_shared<RecordingLogDelegate>();
  std::shared_ptr<platform::ui::Window> window = std::make_shared<platform::ui::Window>();
  std::shared_ptr<platform::ui::NavigationController> root =
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(root, false);
  std::vector<std::shared_ptr<SBViewManager>> flows;
  platform::ui::TestDriver driver{*window};
};

}  // namespace accounttest
