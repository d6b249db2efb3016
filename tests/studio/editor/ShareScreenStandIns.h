#pragma once

// Stand-ins for the screens and overlays of the share side that the editor opens,
// keeping what the editor hands them.

#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppPermissionRow.h"
#include "studio/common/SBAppPermissionView.h"
#include "studio/common/SBMediaPickerScreenInput.h"
#include "studio/common/SBViewController.h"
#include "studio/share/SBLoginWithShareScreenInput.h"
#include "studio/share/SBPostShareScreenInput.h"
#include "studio/share/SBShareOptionProgressView.h"
#include "studio/share/SBShareOptionsScreenInput.h"
#include "studio/songs/SBBackgroundAudioScreenInput.h"

#include <memory>

namespace editortest {

class PostShareStandIn : public SBViewController, public SBPostShareScreenInput {
 public:
  std::weak_ptr<SBVocalyneVideoView> video;
  QUrl thumbnail;
  void setVocalyneVideoView(std::weak_ptr<SBVocalyneVideoView> view) override { video = std::move(view); }
  void setThumbnailURL(const QUrl& url) override { thumbnail = url; }
};

class LoginWithShareStandIn : public SBViewController, public SBLoginWithShareScreenInput {
 public:
  std::weak_ptr<SBAppLoginWithShareControllerDelegate> delegate;
  std::weak_ptr<SBVocalyneVideoView> video;
  void setLoginDelegate(std::weak_ptr<SBAppLoginWithShareControllerDelegate> value) override {
    delegate = std::move(value);
  }
  void setVocalyneVideoView(std::weak_ptr<SBVocalyneVideoView> view) override { video = std::move(view); }
};

class ShareOptionsStandIn : public SBViewController, public SBShareOptionsScreenInput {
 public:
  std::weak_ptr<SBAppPostOptionsShareControllerDelegate> delegate;
  std::weak_ptr<SBVocalyneVideoView> video;
  bool nonSignedIn = false;
  void setShareDelegate(std::weak_ptr<SBAppPostOptionsShareControllerDelegate> value) override {
    delegate = std::move(value);
  }
  void setHandleNonSignedInShare(bool value) override { nonSignedIn = value; }
  void setVocalyneVideoView(std::weak_ptr<SBVocalyneVideoView> view) override { video = std::move(view); }
};

class MediaPickerStandIn : public SBViewController, public SBMediaPickerScreenInput {
 public:
  int importMenuType = -1;
  std::weak_ptr<SBMediaPickerControllerDelegate> delegate;
  void setImportMenuType(int type) override { importMenuType = type; }
  void setMediaItemDelegate(std::weak_ptr<SBMediaPickerControllerDelegate> value) override {
    delegate = std::move(value);
  }
};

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
  ShareProgressStandIn() {
    addSubview(title);
    addSubview(cancel);
    setHidden(true);
  }
  platform::ui::Label& titleLabel() override { return *title; }
  platform::ui::Button& cancelButton() override { return *cancel; }
  void setProgress(double value) override { progress = value; }
  void startAnimating() override { animating = true; }
  void stopAnimating() override { animating = false; }

  std::shared_ptr<platform::ui::Label> title = std::make_shared<platform::ui::Label>();
  std::shared_ptr<platform::ui::Button> cancel = std::make_shared<platform::ui::Button>();
  double progress = -1;
  bool animating = false;
};

// A permission card as the storyboard makes it.
inline std::shared_ptr<SBAppPermissionView> makePermissionCard() {
  class Row : public platform::ui::TableViewCell, public SBAppPermissionRow {
   public:
    explicit Row(const QString& id) : TableViewCell(Style::Default, id) {}
    platform::ui::Label& permissionLabel() override { return textLabel(); }
    platform::ui::ImageView& permissionImageView() override { return imageView(); }
    void setPermissionSelected(bool) override {}
  };
  auto card = std::make_shared<SBAppPermissionView>([](const QString& id) { return std::make_shared<Row>(id); },
                                                    [](const QString& id) {
                                                      return std::make_shared<platform::ui::TableViewCell>(
                                                          platform::ui::TableViewCell::Style::Default, id);
                                                    });
  card->setHidden(true);
  return card;
}

}  // namespace editortest
