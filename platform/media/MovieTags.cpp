/*
 * Opens a movie with FFmpeg just far enough to have its header read, then copies the container's
 * metadata entries into a map as UTF-8 text.
 */
#include "platform/media/MovieTags.h"

#include "platform/media/FfmpegSupport.h"
#include "platform/media/MediaError.h"

#include <QFileInfo>

namespace platform::media {

QVariantMap movieTags(const QString& path, foundation::Error* error) {
  AVFormatContext* opened = nullptr;
  // The tags are in the container's header: the streams need no probing.
  const int result = avformat_open_input(&opened, ffmpeg::fileName(path).constData(), nullptr, nullptr);
  // On failure FFmpeg has already freed the context and nulled the pointer, so the owner then
  // holds null.
  const ffmpeg::InputContextPtr input(opened);
  if (result < 0) {
    if (error) {
      *error =
          mediaError(MediaErrorCode::CannotOpen,
                     QStringLiteral("Cannot open “%1”: %2").arg(QFileInfo(path).fileName(), ffmpeg::errorText(result)));
    }
    return {};
  }
  QVariantMap tags;
  const AVDictionaryEntry* entry = nullptr;
  // Each call is given the entry found before and answers the next one, null after the last.
  while ((entry = av_dict_get(input->metadata, "", entry, AV_DICT_IGNORE_SUFFIX)))
    tags.insert(QString::fromUtf8(entry->key), QString::fromUtf8(entry->value));
  return tags;
}

}  // namespace platform::media
