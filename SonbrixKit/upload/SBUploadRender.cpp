/*
 * Connects the shared service renderer to the session's upload path. The renderer's result is
 * turned into a new content record, and install hands the render function to SBSession.
 */
#include "SonbrixKit/upload/SBUploadRender.h"

#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/upload/SBSonbrixVideoRenderer.h"

namespace SBUploadRender {

platform::reactive::Signal render(const std::shared_ptr<SBVideoContent>& content,
                                  std::function<void(double fraction)> progress) {
  // The renderer also reports the output's length, which is dropped here; an empty progress
  // function is allowed.
  const auto reportProgress = [progress = std::move(progress)](double fraction, double) {
    if (progress) progress(fraction);
  };
  return SBSonbrixVideoRenderer::renderer()
      ->renderVideoURL(content->videoUrl, reportProgress)
      .map([content](const QVariant& value) {
        const auto rendered = value.value<std::shared_ptr<SBVideoRendererResult>>();
        // The result goes into a copy, so the caller's record keeps its source video.
        auto record = std::static_pointer_cast<SBVideoContent>(content->copy());
        record->videoUrl = rendered->result;
        record->videoContentType = rendered->contentType;
        record->aspectRatio = rendered->contentRatio;
        // With no rendered thumbnail the copy keeps the one the content came with, address and
        // type together.
        if (!rendered->thumbnail.isEmpty()) {
          record->thumbnailUrl = rendered->thumbnail;
          record->thumbnailContentType = rendered->thumbnailContentType;
        }
        return QVariant::fromValue(record);
      });
}

void install() { SBSession::installUploadRender(render); }

}  // namespace SBUploadRender
