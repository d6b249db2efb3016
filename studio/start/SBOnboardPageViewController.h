#pragma once

#include "studio/common/SBAppPermissionView.h"
#include "studio/common/SBViewController.h"

#include <memory>

namespace platform::ui {
class Button;
class PageControl;
}  // namespace platform::ui

struct SBSonbrixLoginResult;

// Who the onboarding hands on to when it ends.
class SBOnboardPageViewControllerDelegate {
 public:
  virtual ~SBOnboardPageViewControllerDelegate() = default;
  // Opens the studio on the post, when there is one: the id the onboarding was
  // given, or a later link kept by the host meanwhile. Empty when none came.
  virtual void onboardingHandsOnCollaboration(const QString& postId) = 0;
  // The social root's introduction after a sign-in: the top users for a new
  // account (unless a collaboration opens), else the music permission.
  virtual void onboardingChecksTopUserDisplay(bool isNewAccount, bool collaborationWaiting) = 0;
  // Registers the device for pushes and clears the badge.
  virtual void onboardingRegistersForNotifications() = 0;
};

// The first start's introduction: three swiped pages (a welcome, what signing up
// gives, the service's sign-in page) over a black-to-red background. It ends with
// "Try It" or a sign-in, which may first ask to enable notifications; either way
// onboarding is marked complete and a waiting collaboration link is handed on.
class SBOnboardPageViewController : public SBViewController, public SBAppPermissionViewDelegate {
 public:
  static constexpr int pageCount = 3;
  static constexpr int signInPage = 2;

  static std::shared_ptr<SBOnboardPageViewController> create();

  const QString& waitingCollabString() const { return waitingCollabString_; }
  void setWaitingCollabString(const QString& postId) { waitingCollabString_ = postId; }
  void setOnboardDelegate(SBOnboardPageViewControllerDelegate* delegate) { delegate_ = delegate; }

  int currentPage() const { return currentPage_; }
  // Shows that page (0, 1, or any other for the sign-in page) as if swiped to.
  void scrollToPageAtIndex(int index);
  void didPressTryButton();
  // What a finished sign-in on the last page reports.
  void didFinishSignIn(const SBSonbrixLoginResult& result);

  platform::ui::Button& tryButton() const { return *tryButton_; }
  platform::ui::PageControl& pageControl() const { return *pageControl_; }
  SBAppPermissionView& permissionView() const { return *permissionView_; }
  platform::ui::ViewController* pageOnScreen() const { return page_.get(); }

  void loadView() override;
  void viewDidLoad() override;

  bool sbAppPermissionViewButtonAtIndexSelected(qint64) override { return false; }
  void sbAppPermissionViewDidSelectButton(qint64 index) override;

 private:
  SBOnboardPageViewController() = default;
  std::shared_ptr<platform::ui::ViewController> makePage(int index);
  // One page on (1) or back (-1), as a swipe or an arrow key asks; nothing beyond either end.
  void turnPage(int step);
  void showPermissionView();
  enum class Pushes { Unchanged, Register, Declined };
  // Closes the onboarding, then registers for pushes or records them declined, hands
  // on the waiting link and, after a sign-in, asks for the introduction.
  void finish(Pushes pushes, bool introduce);

  SBOnboardPageViewControllerDelegate* delegate_ = nullptr;
  std::shared_ptr<platform::ui::View> pageContainerView_;
  std::shared_ptr<platform::ui::PageControl> pageControl_;
  std::shared_ptr<platform::ui::Button> tryButton_;
  std::shared_ptr<SBAppPermissionView> permissionView_;
  std::shared_ptr<platform::ui::ViewController> page_;
  int currentPage_ = 0;
  bool isNewAccountCheck_ = false;
  QString waitingCollabString_;
};
