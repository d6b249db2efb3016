/*
 * Checks that showing or hiding the song progress overlay animates and runs the completion just
 * when the hidden state changes. One counter runs through four calls whose order matters, and the
 * shared animator is finished after each.
 */
#include "platform/ui/views/Animator.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/songs/SBSongProgressOverlay.h"

#include <gtest/gtest.h>

using platform::ui::Animator;

TEST(SBSongProgressOverlayTest, OnlyAChangeOfStateAnimatesAndRunsTheCompletion) {
  auto overlay = std::make_shared<SBVocalyneProgressView>(QRectF(0, 0, 100, 100));
  overlay->setHidden(true);
  int completions = 0;
  const auto count = [&](bool) { ++completions; };

  SBSongProgressOverlay::show(*overlay, false, count);
  Animator::shared().finishAll();
  EXPECT_EQ(completions, 0) << "hiding a hidden overlay does nothing";

  SBSongProgressOverlay::show(*overlay, true, count);
  // Checked before the animator is finished: showing has to unhide the overlay at once, or the
  // animation would run unseen.
  EXPECT_FALSE(overlay->isHidden());
  Animator::shared().finishAll();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(overlay->alpha(), 1);
  EXPECT_TRUE(overlay->transform().isIdentity());

  SBSongProgressOverlay::show(*overlay, true, count);
  Animator::shared().finishAll();
  EXPECT_EQ(completions, 1) << "showing a shown overlay does nothing";

  SBSongProgressOverlay::show(*overlay, false, count);
  Animator::shared().finishAll();
  EXPECT_EQ(completions, 2);
  EXPECT_TRUE(overlay->isHidden());
}
