/*
 * Renders a video for Vine, writes a JPEG thumbnail of it and passes both to the session, which
 * uploads and posts them. Each step starts from the result of the one before, and one progress
 * callback spans them all.
 */
#include "SonbrixKit/vine/SBVinePost.h"

#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/share/SBShareConnect.h"
#include "SonbrixKit/upload/SBSquareVideoRenderers.h"
#include "SonbrixKit/upload/SBVideoStill.h"
#include "SonbrixKit/vine/SBVineSession.h"

#include <QFile>
#include <QSaveFile>

using platform::reactive::Signal;

namespace {

// The render's still written to the share folder; a render that copied its source
// has none, so the copy's first frame is grabbed instead. Empty when nothing could
// be written.
QUrl writtenThumbnail(const SBVideoRendererResult& rendered) {
  const QImage image =
      rendered.image.isNull() ? SBVideoStill::firstFrame(rendered.result.toLocalFile()) : rendered.image;
  const QString path = SBVinePost::thumbnailPath();
  // QSaveFile puts the file in place only at commit(), so a failed encode or write leaves no
  // partial thumbnail at the path.
  QSaveFile file(path);
  if (image.isNull() || !file.open(QIODevice::WriteOnly) || !image.save(&file, "JPEG", 90) || !file.commit()) return {};
  return QUrl::fromLocalFile(path);
}

}  // namespace

namespace SBVinePost {

QString thumbnailPath() {
  return SBShareConnect::URLForDocumentDirectoryForShare().toLocalFile() + QLatin1Char('/') + thumbnailFileName;
}

Signal post(const std::shared_ptr<SBVineSession>& session, const std::shared_ptr<SBVineVideoRenderer>& renderer,
            const QUrl& video, const QString& caption, const SBVineChannel& channel, double share,
            std::function<void(double)> progress) {
  // With a share of 0.8, half is 0.4: a render half done reports 0.2, and uploads at 0.5 report
  // 0.4 + 0.2 = 0.6.
  const double half = share / 2;
  const auto rendering = [progress, half](double fraction, double) {
    if (progress) progress(half * fraction);
  };
  return renderer->renderVideoURL(video, rendering)
      .flattenMap([session, caption, channel, progress, half](const QVariant& value) {
        const auto rendered = value.value<std::shared_ptr<SBVideoRendererResult>>();
        const QUrl thumbnail = rendered ? writtenThumbnail(*rendered) : QUrl();
        // A null render result also ends here, so the code below can dereference it.
        if (thumbnail.isEmpty()) return Signal::error(SBError::couldNotCreateFile());
        return session
            ->postVideoURL(rendered->result, thumbnail, caption, channel,
                           [progress, half](double p) {
                             if (progress) progress(half + half * p);
                           })
            .finally([thumbnail] { QFile::remove(thumbnail.toLocalFile()); });
      });
}

}  // namespace SBVinePost
