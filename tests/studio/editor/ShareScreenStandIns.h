/*
 * Lets editor tests inspect what was passed to a screen without running the real one. The setters
 * mostly store their argument in a public field, which a test reads or, for a delegate, locks and
 * calls as the screen would. Delegates and video views are held weakly, so these objects do not
 * keep the editor's side alive and cannot hide a lifetime error there.
 */
#pragma once

// Stand-ins for the screens and overlays of the share side that the editor opens,
// keeping what the editor hands them.

#include "platform/ui/controls/Button.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBMediaPickerScreenInput.h"
#include "studio/common/SBViewController.h"
#include "studio/share/SBLoginWithShareScreenInput.h"
#include "studio/share/SBPostShareScreenInput.h"
#include "studio/share/SBShareOptionProgressView.h"
#include "studio/share/SBShareOptionsScreenInput.h"
#include "studio/songs/SBBackgroundAudioScreenInput.h"

#include <memory>

namespace editortest {

// Records the video view and the thumbnail's URL; the URL stays empty until it is set.
class PostShareStandIn : public SBViewController, public SBPostShareScreenInput {
 public:
  std::weak_ptr<SBVocalyneVideoView> video;
  QUrl thumbnail;
  void setVocalyneVideoView(std::weak_ptr<SBVocalyneVideoView> view) override { video = std::move(view); }
  void setThumbnailURL(const QUrl& url) override { thumbnail = url; }
};

// Holds the login delegate, so that a test can report a login result back through it.
class LoginWithShareStandIn : public SBViewController, public SBLoginWithShareScreenInput {
 public:
  std::weak_ptr<SBAppLoginWithShareControllerDelegate> delegate;
  std::weak_ptr<SBVocalyneVideoView> video;
  void setLoginDelegate(std::weak_ptr<SBAppLoginWithShareControllerDelegate> value) override {
    delegate = std::move(value);
  }
  void setVocalyneVideoView(std::weak_ptr<SBVocalyneVideoView> view) override { video = std::move(view); }
  // The flag is dropped, so a test cannot tell from this class whether it was set.
  void setHideShareControl(bool) override {}
};

class ShareOptionsStandIn : public SBViewController, public SBShareOptionsScreenInput {
 public:
  std::weak_ptr<SBAppPostOptionsShareControllerDelegate> delegate;
  std::weak_ptr<SBVocalyneVideoView> video;
  // Starts false, so a call that passes false looks the same as no call.
  bool nonSignedIn = false;
  void setShareDelegate(std::weak_ptr<SBAppPostOptionsShareControllerDelegate> value) override {
    delegate = std::move(value);
  }
  void setHandleNonSignedInShare(bool value) override { nonSignedIn = value; }
  void setVocalyneVideoView(std::weak_ptr<SBVocalyneVideoView> view) override { video = std::move(view); }
};

class MediaPickerStandIn : public SBViewController, public SBMediaPickerScreenInput {
 public:
  // Starts at -1 so that a test can tell a type that was handed over, 0 included, from one that
  // was not.
  int importMenuType = -1;
  bool videos = false;
  std::weak_ptr<SBMediaPickerControllerDelegate> delegate;
  void setImportMenuType(int type) override { importMenuType = type; }
  void setIsVideoImportType(bool value) override { videos = value; }
  void setMediaItemDelegate(std::weak_ptr<SBMediaPickerControllerDelegate> value) override {
    delegate = std::move(value);
  }
};

// Keeps the audio delegate, through which a test can answer in place of the screen.
class BackgroundAudioStandIn : public SBViewController, public SBBackgroundAudioScreenInput {
 public:
  std::weak_ptr<SBVocalyneEditorBackgroundAudioControllerDelegate> delegate;
  void setAudioDelegate(std::weak_ptr<SBVocalyneEditorBackgroundAudioControllerDelegate> value) override {
    delegate = std::move(value);
  }
};

// The render progress overlay: a title, a cancel button, the fraction and whether it spins.
class ShareProgressStandIn : public SBShareOptionProgressView {
 public:
  // Starts hidden, so a test that finds the overlay visible knows that something showed it. Title
  // and button are initialized before this body runs, although they are declared further down.
  ShareProgressStandIn() {
    addSubview(title);
    addSubview(cancel);
    setHidden(true);
  }
  platform::ui::Label& titleLabel() override { return *title; }
  // A real button in the view tree, so a test can press it like any other control.
  platform::ui::Button& cancelButton() override { return *cancel; }
  // Stores the value as given, without clamping, so a fraction out of range stays visible to the
  // test.
  void setProgress(double value) override { progress = value; }
  void startAnimating() override { animating = true; }
  void stopAnimating() override { animating = false; }

  std::shared_ptr<platform::ui::Label> title = std::make_shared<platform::ui::Label>();
  std::shared_ptr<platform::ui::Button> cancel = std::make_shared<platform::ui::Button>();
  // Lies outside the range of a fraction, so "no progress reported yet" differs from a reported 0.
  double progress = -1;
  bool animating = false;
};

}  // namespace editortest
