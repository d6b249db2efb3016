#include "platform/foundation/Timer.h"
#include "platform/ui/views/Animator.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/start/SBVocalyneProjectView.h"
#include "tests/studio/start/StartScreenTestSupport.h"

namespace {

class SBVocalyneProjectViewTest : public starttest::StartScreenTest {
 protected:
  void SetUp() override {
    StartScreenTest::SetUp();
    hooks.progressOverlayView = [] { return std::make_shared<SBVocalyneProgressView>(); };
    SBHostServices::install(hooks);
  }
};

// The start menu's view may go while its progress overlay fades in or out; the fade's
// end then has nothing of it to touch, and the caller still hears of the end.
TEST_F(SBVocalyneProjectViewTest, AViewReleasedWhileItsProgressFadesIsLeftAlone) {
  for (const bool show : {true, false}) {
    int completions = 0;
    std::weak_ptr<SBVocalyneProjectView> gone;
    {
      platform::foundation::VirtualTimerClock timers;  // holds the fade until it is finished below
      auto view = std::make_shared<SBVocalyneProjectView>();
      gone = view;
      view->showProgressView(show, [&completions] { ++completions; });
      ASSERT_GT(platform::ui::Animator::shared().runningCount(), 0u) << show;
    }
    ASSERT_TRUE(gone.expired()) << show;
    driver.finishAnimations();
    EXPECT_EQ(completions, 1) << show;
  }
}

}  // namespace
