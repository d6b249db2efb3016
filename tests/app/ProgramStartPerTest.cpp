// Every test of the program's wiring is a start of its own: the session host and the
// service session a test's `SBAppHostServices::install` started end with the test,
// so the next test's install reaches its own stand-in and finds no user signed in.
#include "app/SBAppSessionHost.h"

#include <gtest/gtest.h>

namespace {

class EndTheProgramAfterEachTest : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { SBAppSessionHost::resetShared(); }
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new EndTheProgramAfterEachTest);
  return true;
}();

}  // namespace
