// Every test program runs inside a Qt application on the offscreen platform, so
// main-queue work, timers and drawing behave as in the program, with no display;
// only a program given another platform on purpose (scripts/shots) shows windows.
#include "platform/foundation/ApplicationTeardown.h"

#include <QGuiApplication>
#include <QNetworkProxy>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication::setApplicationName(QStringLiteral("vocalyne"));
  QGuiApplication app(argc, argv);
  // Tests keep to the loopback interface, which Qt reaches past any proxy: a request for
  // another address (a fixture's picture, say) goes to a proxy here that nobody runs and
  // fails at once, with no name asked of the machine's resolver and no thread left
  // looking one up, or the system's proxy, while the program ends.
  QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 1));
  const platform::foundation::ApplicationTeardown teardown;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
