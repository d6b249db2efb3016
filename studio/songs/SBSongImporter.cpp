/*
 * Runs a song import as a chain of steps on one shared Import object. begin() checks the request,
 * writes the artwork to a temporary file and picks the route: a plain copy, or an export that a
 * catalogue lookup may precede and a conversion may follow. Each step calls the next as its last
 * act, and the routes end in commit() or fail(), which both go through finish(). The importer
 * holds the Import in running_, which bars a second import until finish() clears it. Asynchronous
 * callbacks check the Import's owner before they go on.
 */
#include "studio/songs/SBSongImporter.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/Asset.h"
#include "platform/media/AudioExportSession.h"
#include "platform/media/MediaTime.h"
#include "platform/photos/MusicLibrary.h"
#include "studio/project/SBClipAsset.h"
#include "studio/share/SBAppShareConnect.h"
#include "studio/songs/Logging.h"
#include "studio/songs/QXiTunesMusic.h"
#include "studio/songs/SBMusicSongDictionary.h"
#include "studio/songs/SBSongImportError.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUuid>

#include <cstdio>

using platform::foundation::DispatchQueue;
using platform::foundation::Error;
using platform::media::AudioExportSession;
using platform::media::MediaTime;
using platform::media::MediaTimeRange;
namespace Keys = SBMusicSongKeys;

namespace {

// The artwork is fitted into a square of this side with its proportions kept, so an image of 640 x
// 480 becomes 320 x 240.
constexpr int songImportArtworkSide = 320;
// The rate and the channel count go both to the writer settings and to the mix format of the
// export, which keeps the two in agreement.
constexpr double songImportSampleRate = 44100;
constexpr int songImportChannels = 2;

QByteArray songImportPNG(const QImage& image) {
  // Empty bytes stand for no artwork: begin() then writes no file and puts no artwork URL in the
  // record.
  if (image.isNull()) return {};
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A name of the share folder no other file has, with the kept file's extension so
// that every writer picks the same format as for the kept name.
QString songImportPartPath(const QString& folder, const QString& keptName) {
  const QFileInfo kept(keptName);
  // "SBSongAudio.m4a" becomes ".SBSongAudio-" plus 12 hex digits plus ".m4a". The part lies in the
  // same folder as the kept file, so the later rename stays within one file system.
  return QDir(folder).filePath(
      QStringLiteral(".%1-%2.%3")
          .arg(kept.completeBaseName(), QUuid::createUuid().toString(QUuid::Id128).left(12), kept.suffix()));
}

// Replaces `destination` by `source` in one step.
bool songImportRename(const QString& source, const QString& destination) {
  // QFile::rename refuses a destination that exists, which is the usual case once a song has been
  // kept; the POSIX rename replaces it.
  return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(destination).constData()) == 0;
}

// The conversion reports progress but no error, so conversionEnded() judges it by its file; one of
// zero bytes counts as a failure.
bool songImportNonEmptyFile(const QString& path) {
  const QFileInfo info(path);
  return info.isFile() && info.size() > 0;
}

}  // namespace

// One import, from the request to the kept files. Its steps run on the main thread;
// the callbacks of the lookup, the export and the conversion hold it weakly, so an
// importer that goes away stops it.
struct SBSongImporter::Import : std::enable_shared_from_this<SBSongImporter::Import> {
  // Not owning. Null once the import has ended or its importer is gone; queued callbacks test it
  // before they touch the importer's names.
  SBSongImporter* owner = nullptr;
  QVariantMap request;
  QVariantMap record;
  Completion completion;
  QString folder;
  QString source;
  // Stays zero unless the request has a numeric start beyond zero; for a plain file, zero means
  // copying instead of exporting.
  MediaTime start = MediaTime::zero();
  bool libraryItem = false;
  // Temporary files and the kept names they take on success; empty when unused.
  QString audioPart, convertedPart, artworkPart;
  // The kept path of the sound, never a temporary one. It is chosen before commit(), which puts it
  // into the record after the renames.
  QString dataPath;
  // The lookup and the export session are held here so that the importer's destructor can cancel
  // them while they run.
  std::shared_ptr<QXiTunesMusicRequest> lookup;
  std::shared_ptr<AudioExportSession> session;

  void begin();
  void lookUpPurchaseInfo();
  void takeLookupResult(const QXiTunesMusic::MediaList& items);
  void exportAudio();
  void exportEnded();
  void convert();
  void conversionEnded();
  void commit();
  void fail(const Error& error);
  void finish(const std::optional<QVariantMap>& result, const std::optional<Error>& error);
  void removeParts() const;
  QString keptPath(const QString& name) const { return QDir(folder).filePath(name); }
};

SBSongImporter::FileNames SBSongImporter::guideSongFiles() {
  return {QStringLiteral("SBSongAudio.m4a"), QStringLiteral("SBSongAudio.caf"), QStringLiteral("SBSongThumb.png")};
}

// The catalogue is held by plain pointer and is not owned, so it must outlive the importer.
SBSongImporter::SBSongImporter(FileNames names, QXiTunesMusic* catalogue)
    : names_(std::move(names)), catalogue_(catalogue ? catalogue : &QXiTunesMusic::defaultManager()) {}

SBSongImporter::~SBSongImporter() {
  if (!running_) return;
  // Cleared before the cancelling, so that a callback set off by it finds no owner and does
  // nothing. A block already queued by finish() may keep the Import alive a little longer, but it
  // too stops at the null owner.
  running_->owner = nullptr;
  if (running_->lookup) running_->lookup->cancelRequest();
  if (running_->session) running_->session->cancelExport();
  running_->removeParts();
}

bool SBSongImporter::isImporting() const { return running_ != nullptr; }

QVariantMap SBSongImporter::metadataForRequest(const QVariantMap& request) {
  using SBMusicSongDictionary::insertValue;
  QVariantMap metadata;
  // A library item takes precedence: when the request has one, its own texts and artwork are used
  // and the request's titles and image are ignored.
  if (request.contains(Keys::musicMPItem)) {
    const auto item = request.value(Keys::musicMPItem).value<platform::photos::MusicItem>();
    if (!item.artwork.isNull()) {
      const QImage artwork = item.artwork.scaled(songImportArtworkSide, songImportArtworkSide, Qt::KeepAspectRatio,
                                                 Qt::SmoothTransformation);
      insertValue(metadata, Keys::albumArt, songImportPNG(artwork));
    }
    insertValue(metadata, Keys::songTitle, item.title);
    insertValue(metadata, Keys::songArtist, item.artist);
    insertValue(metadata, Keys::songAlbum, item.albumTitle);
  } else {
    for (const QString& key : {Keys::songTitle, Keys::songArtist, Keys::songAlbum})
      insertValue(metadata, key, request.value(key));
    insertValue(metadata, Keys::albumArt, songImportPNG(request.value(Keys::albumArtworkImage).value<QImage>()));
  }
  // Taken from the request in both cases. When begin() finds a purchase record here, it skips the
  // catalogue lookup.
  insertValue(metadata, Keys::songPurchaseInfo, request.value(Keys::songPurchaseInfo));
  return metadata;
}

bool SBSongImporter::importSong(const QVariantMap& request, Completion completion) {
  // A refused request never has its completion called; the return value is the only sign.
  if (running_) return false;
  // Set before begin() runs, because the steps take shared and weak pointers to the Import, and
  // because even an immediate failure is reported through finish(), which clears running_ later.
  running_ = std::make_shared<Import>();
  running_->owner = this;
  running_->request = request;
  running_->completion = std::move(completion);
  running_->begin();
  // True means accepted, not imported: a failure inside begin() still returns true and arrives
  // through the completion.
  return true;
}

void SBSongImporter::Import::begin() {
  using SBMusicSongDictionary::insertValue;
  folder = SBAppShareConnect::URLForDocumentDirectoryForShare().toLocalFile();
  if (folder.isEmpty() || !QDir().mkpath(folder))
    return fail(songImportError(SBSongImportErrorCode::NoShareFolder, QStringLiteral("There is no share folder.")));

  libraryItem = request.contains(Keys::musicMPItem);
  // An explicit file URL wins over the library item's own asset URL.
  QUrl url = request.value(Keys::fileURL).toUrl();
  if (url.isEmpty() && libraryItem)
    url = request.value(Keys::musicMPItem).value<platform::photos::MusicItem>().assetURL;
  // A URL that is not local leaves the path empty and so fails below as NoSourceFile.
  source = url.isLocalFile() ? url.toLocalFile() : QString();
  if (source.isEmpty() || !QFileInfo(source).isReadable())
    return fail(songImportError(SBSongImportErrorCode::NoSourceFile,
                                QStringLiteral("The song names no readable file: %1").arg(url.toString())));
  // Only the start counts: the catalogue marks its songs with a nominal 30-second
  // range that would cut a library song picked through it short.
  const auto range = request.value(Keys::timeRange).value<MediaTimeRange>();
  // A start that is not numeric, or not beyond zero, is ignored and the song begins at its
  // beginning.
  if (range.start.isNumeric() && range.start > MediaTime::zero()) start = range.start;

  const QVariantMap metadata = request.value(Keys::metadata).toMap();
  const QByteArray artwork = metadata.value(Keys::albumArt).toByteArray();
  if (!artwork.isEmpty()) {
    // Stored before the file is opened, so that fail() can remove a half-written one.
    artworkPart = songImportPartPath(folder, owner->names_.artwork);
    QFile file(artworkPart);
    // The flush belongs to the test: QFile buffers its writes, so a full disk may show only when
    // the buffer is written out.
    if (!file.open(QIODevice::WriteOnly) || file.write(artwork) != artwork.size() || !file.flush()) {
      return fail(songImportError(SBSongImportErrorCode::WriteFailed,
                                  QStringLiteral("The artwork could not be written: %1").arg(file.errorString())));
    }
    // Names the kept file before it is in place. That holds because the record is handed out only
    // after commit() has done its renames; a failure delivers no record.
    record.insert(Keys::songAlbumArtURL, QUrl::fromLocalFile(keptPath(owner->names_.artwork)));
  }
  for (const QString& key : {Keys::songTitle, Keys::songArtist, Keys::songAlbum, Keys::songPurchaseInfo})
    insertValue(record, key, metadata.value(key));
  insertValue(record, Keys::isPreviewTrack, request.value(Keys::isPreviewTrack));

  audioPart = songImportPartPath(folder, owner->names_.audio);
  if (libraryItem) {
    const QString title = record.value(Keys::songTitle).toString();
    const QString artist = record.value(Keys::songArtist).toString();
    const QString album = record.value(Keys::songAlbum).toString();
    // The lookup needs title, artist and album. If one is empty, or a purchase record is already
    // there, the export starts at once.
    if (!record.contains(Keys::songPurchaseInfo) && !title.isEmpty() && !artist.isEmpty() && !album.isEmpty())
      return lookUpPurchaseInfo();
    return exportAudio();
  }
  // A copy cannot leave out the beginning, so a file with a later start has to be exported.
  if (start > MediaTime::zero()) return exportAudio();
  // QFile::copy does not overwrite, which the fresh part name allows for.
  if (!QFile::copy(source, audioPart)) {
    return fail(songImportError(SBSongImportErrorCode::CopyFailed,
                                QStringLiteral("The song could not be copied: %1").arg(QFileInfo(source).fileName())));
  }
  dataPath = keptPath(owner->names_.audio);
  commit();
}

void SBSongImporter::Import::lookUpPurchaseInfo() {
  const QString album = record.value(Keys::songAlbum).toString();
  lookup = owner->catalogue_->findMediaMetadataForArtist(
      record.value(Keys::songArtist).toString(), record.value(Keys::songTitle).toString(), album,
      [weak = weak_from_this()](const std::optional<QXiTunesMusic::MediaList>& items, const QString& errorText,
                                double progress) {
        const auto self = weak.lock();
        // Reports below 1 are only progress; the export must start once, on the final one.
        if (!self || !self->owner || progress < 1) return;
        self->lookup.reset();
        if (items)
          self->takeLookupResult(*items);
        else
          qCInfo(lcSongs).noquote() << "catalogue lookup failed:" << errorText;
        // Reached after a failed lookup as well: the song is then imported without a purchase
        // record.
        self->exportAudio();
      });
  // With no request object, the step does not wait for a callback and goes straight to the export.
  if (!lookup) exportAudio();
}

// The item of the same album, else the first, gives the song its purchase record.
void SBSongImporter::Import::takeLookupResult(const QXiTunesMusic::MediaList& items) {
  if (items.isEmpty()) return;
  const QString album = record.value(Keys::songAlbum).toString();
  // The first item is the fallback. With results from the albums "Live" and "Studio", a record of
  // "Studio" takes the second and one of "Best Of" takes the first. The album names must match
  // exactly.
  auto chosen = items.front();
  for (const auto& item : items) {
    if (item && item->collectionName() == album) {
      chosen = item;
      break;
    }
  }
  // The loop passes over null items, but the fallback itself may be null.
  if (!chosen) return;
  record.insert(Keys::songPurchaseInfo, chosen->songPurchaseDictionary());
  // Overrides the flag that begin() took from the request.
  record.insert(Keys::isPreviewTrack, false);
}

// AAC in an M4A file, from the requested start to the end of the song.
void SBSongImporter::Import::exportAudio() {
  Error error;
  const std::shared_ptr<const platform::media::Asset> asset = platform::media::Asset::open(source, &error);
  if (!asset) return fail(songImportError(SBSongImportErrorCode::ExportFailed, error.description()));
  const MediaTime duration = asset->duration();
  // A duration that is not numeric cannot be compared, so the check is left out. A start equal to
  // the duration fails too, since nothing would remain to export.
  if (duration.isNumeric() && start >= duration) {
    return fail(songImportError(SBSongImportErrorCode::BadTimeRange,
                                QStringLiteral("The song starts at %1 s, after its end.").arg(start.seconds())));
  }
  platform::media::AudioWriterSettings settings;
  settings.fileType = platform::media::AudioFileType::M4A;
  settings.codec = platform::media::AudioCodec::AAC;
  settings.sampleRate = songImportSampleRate;
  settings.channelCount = songImportChannels;
  session = AudioExportSession::create(asset);
  session->setOutputPath(audioPart);
  session->setWriterSettings(settings);
  session->setMixFormat(songImportSampleRate, songImportChannels);
  // A start of 30 s in a 200 s song gives a range of 30 s plus a length of 170 s. Without a
  // numeric duration only the start is set.
  session->setTimeRange(duration.isNumeric() ? MediaTimeRange{start, duration - start} : MediaTimeRange{start});
  session->exportAsynchronously([weak = weak_from_this()] {
    // Moves to the main thread, where the steps run. The Import is locked only there, since it may
    // go away while the block waits.
    DispatchQueue::main().async([weak] {
      if (const auto self = weak.lock(); self && self->owner) self->exportEnded();
    });
  });
}

void SBSongImporter::Import::exportEnded() {
  // Takes the session out of the Import, so that the destructor no longer cancels an export that
  // has ended.
  const auto ended = std::move(session);
  if (ended->status() != AudioExportSession::Status::Completed) {
    qCWarning(lcSongs) << "Export canceled";
    const Error cause = ended->error();
    return fail(songImportError(SBSongImportErrorCode::ExportFailed, cause.description()));
  }
  // Set before the conversion, so that the M4A remains the result if the conversion yields
  // nothing.
  dataPath = keptPath(owner->names_.audio);
  // Only library items are converted; a file exported for its later start stays M4A.
  if (libraryItem && !owner->names_.convertedAudio.isEmpty()) return convert();
  commit();
}

// The stereo conversion reports progress; only its final report counts, and when it
// leaves no file the M4A serves.
void SBSongImporter::Import::convert() {
  convertedPart = songImportPartPath(folder, owner->names_.convertedAudio);
  // The callback carries its own copy of the path, because it must remove the file even when the
  // Import no longer exists.
  const auto ended = [weak = weak_from_this(), part = convertedPart](double progress) {
    if (progress < 1) return;
    DispatchQueue::main().async([weak, part] {
      const auto self = weak.lock();
      if (self && self->owner) return self->conversionEnded();
      QFile::remove(part);  // the conversion outlived its import: its file is no one's
    });
  };
  SBClipAsset::convertIMA4AudioFrom(QUrl::fromLocalFile(audioPart), QUrl::fromLocalFile(convertedPart), ended);
}

void SBSongImporter::Import::conversionEnded() {
  if (songImportNonEmptyFile(convertedPart)) {
    dataPath = keptPath(owner->names_.convertedAudio);
  } else {
    QFile::remove(convertedPart);
    // An empty path makes commit() pass over the CAF, and dataPath still names the M4A.
    convertedPart.clear();
  }
  commit();
}

// Every finished file takes its kept name; the audio goes first, so that a failure
// leaves the previous song playable.
void SBSongImporter::Import::commit() {
  const std::pair<QString*, QString> moves[] = {{&audioPart, owner->names_.audio},
                                                {&convertedPart, owner->names_.convertedAudio},
                                                {&artworkPart, owner->names_.artwork}};
  for (const auto& [part, name] : moves) {
    if (part->isEmpty()) continue;
    if (!songImportRename(*part, keptPath(name))) {
      return fail(
          songImportError(SBSongImportErrorCode::WriteFailed, QStringLiteral("%1 could not be replaced.").arg(name)));
    }
    // Cleared once moved, so that if a later rename fails, removeParts() deals only with the parts
    // still under temporary names.
    part->clear();
  }
  record.insert(Keys::songDataURL, QUrl::fromLocalFile(dataPath));
  finish(record, std::nullopt);
}

void SBSongImporter::Import::fail(const Error& error) {
  qCWarning(lcSongs).noquote() << "song import failed:" << error.description();
  // Comes before finish(), so the temporary files are dealt with by the time the completion hears
  // of the error.
  removeParts();
  finish(std::nullopt, error);
}

// On the next turn, so that a caller never hears the end before importSong returned;
// the import counts as running until then.
void SBSongImporter::Import::finish(const std::optional<QVariantMap>& result, const std::optional<Error>& error) {
  // The block holds the Import strongly, as it must survive the reset of running_ below.
  DispatchQueue::main().async([self = shared_from_this(), result, error] {
    if (!self->owner) return;
    // The completion is moved out and running_ cleared before the call. Inside it isImporting() is
    // already false, so it may start the next import or destroy the importer; nothing after the
    // call touches either.
    Completion done = std::move(self->completion);
    self->owner->running_.reset();
    self->owner = nullptr;
    if (done) done(result, error);
  });
}

void SBSongImporter::Import::removeParts() const {
  for (const QString& part : {audioPart, convertedPart, artworkPart})
    if (!part.isEmpty()) QFile::remove(part);
}
