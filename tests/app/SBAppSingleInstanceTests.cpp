#include "app/SBAppSingleInstance.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

TEST(SBAppSingleInstanceTest, ASecondStartHandsItsArgumentsToTheRunningProgram) {
  testsupport::TemporaryHome home;
  EXPECT_FALSE(SBAppSingleInstance::handOver({"vocalynesb://open?id=P1"}));

  QStringList received;
  const auto running = SBAppSingleInstance::listen([&](const QStringList& arguments) { received = arguments; });
  ASSERT_NE(running, nullptr);
  // The second start's side blocks, so it runs on a thread of its own.
  bool handedOver = false;
  std::thread second([&] { handedOver = SBAppSingleInstance::handOver({"--record-new", "/music/a song.mp3"}); });
  EXPECT_TRUE(testsupport::runLoopUntil([&] { return !received.isEmpty(); }));
  second.join();
  EXPECT_TRUE(handedOver);
  EXPECT_EQ(received, QStringList({"--record-new", "/music/a song.mp3"}));
}

}  // namespace
