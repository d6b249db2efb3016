#pragma once

#include "studio/editor/SBEditorTrimMenuView.h"

#include <memory>

namespace platform::ui {
class Label;
}
class SBVideoTimeTrimmerControl;
class SBVocalyneEditorTrimClipMenu;

// The editor's trim menu: the project trimmer under the seek time and the end of
// the take ("Trim Video: 00:12.4"), and the guide video's clip trim menu over
// them, hidden until the editor shows it instead of the trimmer. Runs left to
// right in every language. Main thread.
class SBVocalyneEditorTrimMenu : public SBEditorTrimMenuView {
 public:
  explicit SBVocalyneEditorTrimMenu(const QRectF& frame = {});

  SBVocalyneEditorTrimClipMenu& trimClipTimeControl() const { return *trimClipTimeControl_; }
  SBVideoTimeTrimmerControl& timeControl() const { return *timeControl_; }
  platform::ui::Label& seekTimeLabel() override { return *seekTimeLabel_; }
  platform::ui::Label& endTimeLabel() override { return *endTimeLabel_; }
  platform::ui::View& timeControlView() override;
  platform::ui::View& trimClipTimeControlView() override;
  bool isTimeControlMoving() const override;

  void layoutSubviews() override;

 private:
  std::shared_ptr<SBVocalyneEditorTrimClipMenu> trimClipTimeControl_;
  std::shared_ptr<SBVideoTimeTrimmerControl> timeControl_;
  std::shared_ptr<platform::ui::Label> seekTimeLabel_;
  std::shared_ptr<platform::ui::Label> endTimeLabel_;
};
