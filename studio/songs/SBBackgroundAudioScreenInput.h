#pragma once

#include "studio/songs/SBVocalyneEditorBackgroundAudioControllerDelegate.h"

#include <memory>

// What the editor hands its background-song screen: who hears that it is done, held weakly.
class SBBackgroundAudioScreenInput {
 public:
  virtual ~SBBackgroundAudioScreenInput() = default;
  virtual void setAudioDelegate(std::weak_ptr<SBVocalyneEditorBackgroundAudioControllerDelegate> delegate) = 0;
};
