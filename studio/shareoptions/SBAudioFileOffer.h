#pragma once

#include "studio/editor/SBAudioFileExport.h"
#include "studio/editor/SBShareFunnelTracker.h"

#include <functional>
#include <memory>

class SBAudioPreviewPlayer;
class SBAudioShareOverlay;
class SBViewController;
class SBVocalyneVideoView;

// The audio offer a share screen shows once the project has left as a video: the
// offer's save button asks for a format and renders or reuses that file, its play
// button renders the mix and plays it, its slider seeks. While an audio file renders,
// its progress panel is up (without a cancel button) and the part of the screen the
// screen names takes no touches. The screen wires the offer's own cancel button.
// Main thread only.
class SBAudioFileOffer : public std::enable_shared_from_this<SBAudioFileOffer> {
 public:
  struct Screen {
    // Presents the sheets; popovers come from its view.
    std::weak_ptr<SBViewController> controller;
    // The offer; null once it has gone.
    std::function<SBAudioShareOverlay*()> overlay;
    // The composition view that renders; null when it is gone.
    std::function<SBVocalyneVideoView*()> compositionView;
    // Lets the part of the screen under the offer take touches or not.
    std::function<void(bool enabled)> setTouchesEnabled;
  };

  // Wires the offer's save, play and slider controls and the cancel button of its
  // progress panel; the slider spans the project's recorded length.
  static std::shared_ptr<SBAudioFileOffer> create(Screen screen, SBAudioShareOverlay& overlay,
                                                  SBShareFunnelTracker tracker);

  SBAudioFileExport& audioFileExport() const { return *export_; }
  SBAudioPreviewPlayer& audioPreview() const { return *preview_; }

  // The first tap renders the mix and plays it; later taps pause and resume it.
  void didPressSongPlayButton();
  // Marks the running audio render as cancelled; a second tap does nothing.
  void didPressCancelAudioRender();
  // Stops the player and removes the two single-file exports.
  void close();

 private:
  explicit SBAudioFileOffer(Screen screen);
  void wire(SBAudioShareOverlay& overlay, SBShareFunnelTracker tracker);

  Screen screen_;
  std::shared_ptr<SBAudioFileExport> export_;
  std::shared_ptr<SBAudioPreviewPlayer> preview_;
};
