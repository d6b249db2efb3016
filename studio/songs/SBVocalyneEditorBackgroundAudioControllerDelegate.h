#pragma once

namespace platform::ui {
class ViewController;
}

// Told by the editor's background-song screen that the user is done with it; the
// receiver dismisses the screen. Main thread.
class SBVocalyneEditorBackgroundAudioControllerDelegate {
 public:
  virtual ~SBVocalyneEditorBackgroundAudioControllerDelegate() = default;
  virtual void sbVocalyneEditorBackgroundAudioControllerDidFinish(platform::ui::ViewController& screen) = 0;
};
