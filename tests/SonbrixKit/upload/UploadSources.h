#pragma once

// Source videos for the upload renders, made by the `ffmpeg` program: a moving
// test picture with film grain (so the encoder needs the data rate asked for)
// and a tone.
#include "SonbrixKit/upload/SBVideoRenderer.h"

#include <QSize>
#include <QString>

#include <optional>

namespace uploadtests {

// H.264 of `size` at about `bitRate` bits per second, with AAC sound.
void makeSource(const QString& path, QSize size, double seconds, long long bitRate);

struct RenderOutcome {
  std::shared_ptr<SBVideoRendererResult> result;
  std::optional<platform::foundation::Error> error;
  std::vector<double> progress;
};
// Subscribes to the render and runs the main loop until it ends.
RenderOutcome render(const std::shared_ptr<SBVideoRenderer>& renderer, const QString& source);

}  // namespace uploadtests
