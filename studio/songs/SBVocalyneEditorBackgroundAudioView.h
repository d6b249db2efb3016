#pragma once

#include "platform/ui/views/View.h"

#include <functional>
#include <memory>

class SBSongTimelineStrip;
class SBVocalyneProgressView;

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

// The view of the editor's background-audio screen: the "Audio" panel with the
// Select button, the song's artwork, artist, title and start time, the song's
// strip, Delete, and the loading overlay over everything. The strip stays idle on
// this screen: no song is put on it, so it does not scroll and shows no marker.
// Main thread only.
class SBVocalyneEditorBackgroundAudioView : public platform::ui::View {
 public:
  SBVocalyneEditorBackgroundAudioView();

  void awakeFromNib();
  void layoutSubviews() override;

  // Shows or hides the loading overlay, animated; `completion` (may be empty) runs
  // once the overlay has come or gone, and only when the call changed its state.
  void showProgressView(bool show, const std::function<void()>& completion = {});
  bool isProgressViewShown() const;

  platform::ui::View& audioView() const { return *audioView_; }
  platform::ui::Label& musicLabel() const { return *musicLabel_; }
  platform::ui::Button& musicChangeButton() const { return *musicChangeButton_; }
  platform::ui::ImageView& musicImageView() const { return *musicImageView_; }
  platform::ui::Label& artistLabel() const { return *artistLabel_; }
  platform::ui::Label& songLabel() const { return *songLabel_; }
  platform::ui::Label& startLabel() const { return *startLabel_; }
  SBSongTimelineStrip& sliderContainerView() const { return *sliderContainerView_; }
  platform::ui::Button& deleteButton() const { return *deleteButton_; }
  SBVocalyneProgressView& progressView() const { return *progressView_; }

 private:
  std::shared_ptr<platform::ui::View> audioView_;
  std::shared_ptr<platform::ui::Label> musicLabel_;
  std::shared_ptr<platform::ui::Button> musicChangeButton_;
  std::shared_ptr<platform::ui::ImageView> musicImageView_;
  std::shared_ptr<platform::ui::Label> artistLabel_;
  std::shared_ptr<platform::ui::Label> songLabel_;
  std::shared_ptr<platform::ui::Label> startLabel_;
  std::shared_ptr<SBSongTimelineStrip> sliderContainerView_;
  std::shared_ptr<platform::ui::Button> deleteButton_;
  std::shared_ptr<SBVocalyneProgressView> progressView_;
};
