// Every test program runs inside a Qt application on the offscreen platform, so
// main-queue work, timers and drawing behave as in the program, with no display;
// only a program given another platform on purpose (scripts/shots) shows windows.
#include "platform/foundation/ApplicationTeardown.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication::setApplicationName(QStringLiteral("vocalyne"));
  QGuiApplication app(argc, argv);
  const platform::foundation::ApplicationTeardown teardown;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
