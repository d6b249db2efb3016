#pragma once

#include "platform/capture/CaptureOutput.h"

namespace platform::capture {

// Microphone buffers to a delegate: 16-bit interleaved, at the audio session's
// rate, one buffer per IO cycle of the sound hardware.
class CaptureAudioDataOutput final : public CaptureOutput {
 public:
  static std::shared_ptr<CaptureAudioDataOutput> create() {
    return std::shared_ptr<CaptureAudioDataOutput>(new CaptureAudioDataOutput());
  }

 private:
  CaptureAudioDataOutput() : CaptureOutput(CaptureMediaType::Audio) {}
};

}  // namespace platform::capture
