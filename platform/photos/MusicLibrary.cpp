/*
 * Finds the audio files under the music folder, reads their tags through libavformat and keeps the
 * answer about access. A query walks the folder, filters by suffix, sorts the paths, then opens
 * each file and keeps those that match. The authorization status is the stored answer if there is
 * one, else it follows from the folder's permissions and whether it holds a song. Items are not
 * cached, so every query reads the files again.
 */
#include "platform/photos/MusicLibrary.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/UserDefaults.h"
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

MusicItem unreadableItem(const QFileInfo& file) {
  MusicItem item;
  item.title = file.completeBaseName();
  return item;
}

MusicAuthorizationStatus musicFolderAuthorization() {
  const QFileInfo folder(MusicLibrary::folder());
  // An absent folder counts as authorized, since there is nothing in it to protect; a query then
  // simply finds no songs.
  if (!folder.exists()) return MusicAuthorizationStatus::Authorized;
  // Listing a folder takes read permission and reaching the files inside it takes execute
  // permission, so both are needed.
  return folder.isDir() && folder.isReadable() && folder.isExecutable() ? MusicAuthorizationStatus::Authorized
                                                                        : MusicAuthorizationStatus::Denied;
}

bool isSongFile(const QString& path) { return audioSuffixes.contains(QFileInfo(path).suffix().toLower()); }

bool folderHoldsSongs() {
  // The walk stops at the first audio suffix and opens no file, which keeps a status check much
  // cheaper than a query.
  QDirIterator walk(MusicLibrary::folder(), QDir::Files | QDir::System, QDirIterator::Subdirectories);
  while (walk.hasNext()) {
    if (isSongFile(walk.next())) return true;
  }
  return false;
}

// Nobody has answered yet. A library with songs waits for the person's answer, as a
// phone asks on first use; an empty one has nothing to ask about.
MusicAuthorizationStatus unansweredAuthorization() {
  const MusicAuthorizationStatus folderRule = musicFolderAuthorization();
  return folderRule == MusicAuthorizationStatus::Authorized && folderHoldsSongs()
             ? MusicAuthorizationStatus::NotDetermined
             : folderRule;
}

}  // namespace

QString MusicLibrary::folder() {
  const QString set = qEnvironmentVariable("XDG_MUSIC_DIR");
  return set.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::MusicLocation) : set;
}

std::optional<MusicItem> MusicLibrary::itemAtPath(const QString& path) {
  const QFileInfo file(path);
  // exists() follows the link, so this holds just for a link whose target is gone. It has to come
  // before the open below, which would fail and drop the song from the list.
  if (file.isSymLink() && !file.exists()) {
    MusicItem item = unreadableItem(file);
    item.isCloudItem = true;
    return item;
  }
  if (file.exists() && !file.isReadable()) {
    MusicItem item = unreadableItem(file);
    item.assetURL = QUrl::fromLocalFile(file.absoluteFilePath());
    item.isProtectedAsset = true;
    return item;
  }
  AVFormatContext* opened = nullptr;
  // On failure libavformat frees the context itself, so the owning pointer is made only after a
  // successful open. From there every return closes the file.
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
  // The tag is text that may hold a fraction: "12.0" gives 12. A missing or unparsable tag gives
  // 0, and a negative count is raised to 0.
  item.playCount = std::max(0, int(tag(tags, "FMPS_Playcount").toDouble()));
  item.isProtectedAsset = file.suffix().toLower() == QLatin1String("m4p");
  // The container counts in units of AV_TIME_BASE, a millionth of a second: 180500000 becomes
  // 180.5. An unknown length is a negative marker and leaves the duration at 0.
  if (container->duration > 0) item.duration = double(container->duration) / AV_TIME_BASE;
  for (unsigned i = 0; i < container->nb_streams; ++i) {
    const AVStream* stream = container->streams[i];
    // Cover art is stored as a stream flagged as an attached picture; the first one found is used.
    if (!(stream->disposition & AV_DISPOSITION_ATTACHED_PIC)) continue;
    item.artwork = QImage::fromData(stream->attached_pic.data, stream->attached_pic.size);
    break;
  }
  return item;
}

std::vector<MusicItem> MusicLibrary::items(const MusicQuery& query) {
  QStringList paths;
  // System takes in links whose target is gone: they are the cloud items.
  QDirIterator walk(folder(), QDir::Files | QDir::System, QDirIterator::Subdirectories);
  while (walk.hasNext()) {
    const QString path = walk.next();
    if (isSongFile(path)) paths << path;
  }
  // The directory walk promises no order, so sorting is what makes the result the same from one
  // query to the next.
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

MusicAuthorizationStatus MusicLibrary::authorizationStatus() {
  const QVariant stored = foundation::UserDefaults::standard().objectForKey(authorizationStatusKey);
  return stored.isValid() ? static_cast<MusicAuthorizationStatus>(stored.toInt()) : unansweredAuthorization();
}

void MusicLibrary::requestAuthorization(std::function<void(MusicAuthorizationStatus)> handler) {
  MusicAuthorizationStatus status = authorizationStatus();
  // Only an undetermined status is settled and stored. A refusal that comes from the folder's
  // permissions is not stored, so it goes away once the folder becomes readable.
  if (status == MusicAuthorizationStatus::NotDetermined) {
    status = musicFolderAuthorization();
    foundation::UserDefaults::standard().setInteger(static_cast<int>(status), authorizationStatusKey);
  }
  foundation::DispatchQueue::global().async([handler = std::move(handler), status] {
    if (handler) handler(status);
  });
}

}  // namespace platform::photos
