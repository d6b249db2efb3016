#include "SonbrixKit/vine/SBVinePost.h"

#include "SonbrixKit/core/SBError.h"
#include "SonbrixKit/upload/SBSquareVideoRenderers.h"
#include "SonbrixKit/upload/SBVideoStill.h"
#include "SonbrixKit/vine/SBVineSession.h"

#include <QFileInfo>

using platform::reactive::Signal;

namespace {

// The render's thumbnail; a render that copied its source has none, so its first
// frame is grabbed and written beside the video.
QUrl thumbnailOf(const SBVideoRendererResult& rendered) {
  if (!rendered.thumbnail.isEmpty()) return rendered.thumbnail;
  const QString video = rendered.result.toLocalFile();
  const QImage frame = SBVideoStill::firstFrame(video);
  const QString jpeg =
      QFileInfo(video).path() + QLatin1Char('/') + QFileInfo(video).completeBaseName() + QStringLiteral(".jpeg");
  if (frame.isNull() || !frame.save(jpeg, "JPEG", 90)) return {};
  return QUrl::fromLocalFile(jpeg);
}

}  // namespace

namespace SBVinePost {

Signal post(const std::shared_ptr<SBVineSession>& session, const std::shared_ptr<SBVineVideoRenderer>& renderer,
            const QUrl& video, const QString& caption, const SBVineChannel& channel, double share,
            std::function<void(double)> progress) {
  const double half = share / 2;
  const auto rendering = [progress, half](double fraction, double) {
    if (progress) progress(half * fraction);
  };
  return renderer->renderVideoURL(video, rendering)
      .flattenMap([session, caption, channel, progress, half](const QVariant& value) {
        const auto rendered = value.value<std::shared_ptr<SBVideoRendererResult>>();
        const QUrl thumbnail = rendered ? thumbnailOf(*rendered) : QUrl();
        if (thumbnail.isEmpty()) return Signal::error(SBError::couldNotCreateFile());
        return session->postVideoURL(rendered->result, thumbnail, caption, channel, [progress, half](double p) {
          if (progress) progress(half + half * p);
        });
      });
}

}  // namespace SBVinePost
