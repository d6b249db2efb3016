#pragma once

#include "platform/reactive/Signal.h"

#include <functional>
#include <memory>

class SBVideoContent;

// The service render of a video post before its upload.
namespace SBUploadRender {
// Renders the content's video; sends a copy of it with the rendered video, its
// thumbnail and aspect-ratio code. Progress 0 to 1.
platform::reactive::Signal render(const std::shared_ptr<SBVideoContent>& content,
                                  std::function<void(double fraction)> progress);
// Makes the session's uploads render videos first (unless the host skips it).
void install();
}  // namespace SBUploadRender
