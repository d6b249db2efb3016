#include "platform/photos/MusicLibrary.h"

#include "platform/photos/Logging.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
}

namespace platform::photos {

namespace {

const QStringList audioSuffixes = {"m4a", "mp4", "m4p", "aac", "mp3", "caf", "aiff", "aif", "wav", "flac", "ogg"};

QString tag(const AVDictionary* tags, const char* name) {
  const AVDictionaryEntry* entry = av_dict_get(tags, name, nullptr, 0);
  return entry ? QString::fromUtf8(entry->value) : QString();
}

bool matches(const QString& wanted, const QString& value) { return wanted.isEmpty() || wanted == value; }

}  // namespace

QString MusicLibrary::folder() {
  const QString set = qEnvironmentVariable("XDG_MUSIC_DIR");
  return set.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::MusicLocation) : set;
}

std::optional<MusicItem> MusicLibrary::itemAtPath(const QString& path) {
  AVFormatContext* opened = nullptr;
  if (avformat_open_input(&opened, QFile::encodeName(path).constData(), nullptr, nullptr) < 0) return std::nullopt;
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> container(
      opened, [](AVFormatContext* context) { avformat_close_input(&context); });
  if (avformat_find_stream_info(container.get(), nullptr) < 0) return std::nullopt;
  const int audio = av_find_best_stream(container.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (audio < 0) return std::nullopt;

  MusicItem item;
  item.assetURL = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
  const AVDictionary* tags = container->metadata;
  item.title = tag(tags, "title");
  if (item.title.isEmpty()) item.title = QFileInfo(path).completeBaseName();
  item.artist = tag(tags, "artist");
  item.albumTitle = tag(tags, "album");
  if (container->duration > 0) item.duration = double(container->duration) / AV_TIME_BASE;
  for (unsigned i = 0; i < container->nb_streams; ++i) {
    const AVStream* stream = container->streams[i];
    if (!(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
    item.artwork = QImage::fromData(stream->attached_pic.data, stream->attached_pic.size);
    break;
  }
  return item;
}

std::vector<MusicItem> MusicLibrary::items(const MusicQuery& query) {
  QStringList paths;
  QDirIterator walk(folder(), QDir::Files, QDirIterator::Subdirectories);
  while (walk.hasNext()) {
    const QString path = walk.next();
    if (audioSuffixes.contains(QFileInfo(path).suffix().toLower())) paths << path;
  }
  std::sort(paths.begin(), paths.end());
  std::vector<MusicItem> found;
  for (const QString& path : paths) {
    const auto item = itemAtPath(path);
    if (!item) {
      qCInfo(lcPhotos) << "not a song:" << path;
      continue;
    }
    if (matches(query.artist, item->artist) && matches(query.albumTitle, item->albumTitle) &&
        matches(query.title, item->title)) {
      found.push_back(*item);
    }
  }
  return found;
}

}  // namespace platform::photos
