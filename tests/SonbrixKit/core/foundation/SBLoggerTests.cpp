/*
 * Checks that the shared logger turns a level, file, line number and message into one line of text
 * for its delegate, and that a delegate which has been removed gets nothing. Because the logger is
 * a single shared instance, the fixture detaches the delegate after a test, which keeps one test's
 * recorder out of the next.
 */
#include "SonbrixKit/core/foundation/SBLogger.h"
#include "tests/SonbrixKit/core/foundation/RecordingLogDelegate.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

class SBLoggerTest : public ::testing::Test {
 protected:
  void TearDown() override { SBLogger::sharedInstance().setDelegate(nullptr); }
};

TEST_F(SBLoggerTest, DelegateReceivesLevelMessageFileAndLineInThatOrderWithTheMessageAsGiven) {
  auto delegate = std::make_shared<RecordingLogDelegate>();
  SBLogger::sharedInstance().setDelegate(delegate);

  SBLogger::sharedInstance().log("WARN", "SBHTTPClient.cpp", 42, "upload retried");
  // Percent signs must come through as plain text, and a negative line number is printed as given.
  SBLogger::sharedInstance().log("ERROR", "SBSession.cpp", -1, "100% done");
  SBLogger::sharedInstance().log("INFO", "SBProvider.cpp", 7, "GET /users/a%2Fb?q=%1");

  EXPECT_EQ(delegate->lines,
            QStringList({"WARN [SB]: upload retried [SBHTTPClient.cpp:42]", "ERROR [SB]: 100% done [SBSession.cpp:-1]",
                         "INFO [SB]: GET /users/a%2Fb?q=%1 [SBProvider.cpp:7]"}));
}

TEST_F(SBLoggerTest, WithoutDelegateTheLineGoesNowhere) {
  auto delegate = std::make_shared<RecordingLogDelegate>();
  SBLogger::sharedInstance().setDelegate(delegate);
  SBLogger::sharedInstance().setDelegate(nullptr);

  SBLogger::sharedInstance().log("INFO", "a.cpp", 1, "dropped");

  EXPECT_TRUE(delegate->lines.isEmpty());
}

}  // namespace
