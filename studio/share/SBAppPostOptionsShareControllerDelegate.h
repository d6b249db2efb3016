#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace platform::ui {
class ViewController;
}
class SBSharedResult;

// What the share-destination grid tells the screen that embeds or opens it (the
// post screen, or the editor for a user without an account). The argument is the
// grid. Every method has a default, so a screen answers only what it cares for.
// Main thread.
class SBAppPostOptionsShareControllerDelegate {
 public:
  // Called many times: with a status text and the progress while the upload runs,
  // then once at progress 1 with the post made, a canceled result, or null when
  // the upload failed.
  using UploadCompletion =
      std::function<void(const QString& status, const std::shared_ptr<SBSharedResult>& result, double progress)>;

  virtual ~SBAppPostOptionsShareControllerDelegate() = default;
  virtual void sbAppPostOptionsShareControllerDidBeginRendering(platform::ui::ViewController&) {}
  virtual void sbAppPostOptionsShareControllerDidHaveErrorRendering(platform::ui::ViewController&) {}
  virtual void sbAppPostOptionsShareControllerDidCancelRendering(platform::ui::ViewController&) {}
  // Posts the rendered project to the service. A screen that cannot upload leaves
  // this default, which fails the upload at once instead of leaving the grid waiting.
  virtual void sbAppPostOptionsShareControllerHandleUploadWithCompletion(platform::ui::ViewController&,
                                                                         UploadCompletion completion) {
    completion({}, nullptr, 1);
  }
  // A destination needs the photo library, which the app may not use yet.
  virtual void sbAppPostOptionsShareControllerDidRequestCameraRollAccess(platform::ui::ViewController&) {}
  // The user signed in from the sign-in screen the grid opened.
  virtual void sbAppPostOptionsShareControllerDidLoginToSonbrix(platform::ui::ViewController&) {}
  // The service's tile, for someone without an account: a screen that opens the
  // sign-in itself answers true, and the grid opens none of its own.
  virtual bool sbAppPostOptionsShareControllerOpensServiceSignIn(platform::ui::ViewController&) { return false; }
};
