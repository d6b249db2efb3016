#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QXiTunesMusic;

// Brings a chosen song into fixed files of the share folder, for the screens that
// take a song: its artwork as PNG and its sound, copied byte for byte when it is a
// file (a Files pick, a shared-folder file, a catalogue preview) or, for a
// music-library item, looked up in the catalogue for its purchase record, exported
// to M4A and, when the names ask for it, converted to CAF. A "timeRange" in the
// request starts the song there: such a file is exported to M4A from that start
// instead of copied (only the start counts: the catalogue marks its songs with a
// nominal 30-second range). Every file is written under a temporary name and
// renamed over the kept one only when the whole import succeeded, so a failure
// leaves the previous song's files as they were. One import runs at a time.
// Main thread; the completion runs on the main thread, on a later turn than the
// call, and never after the importer is destroyed (which stops the import and
// removes its temporary files).
class SBSongImporter {
 public:
  // Names of the kept files in the share folder; an empty `convertedAudio` keeps
  // the M4A export as it is.
  struct FileNames {
    QString audio;
    QString convertedAudio;
    QString artwork;
  };
  // "SBSongAudio.m4a", "SBSongAudio.caf" and "SBSongThumb.png": the guide song.
  static FileNames guideSongFiles();

  // The imported song record (keys of SBMusicSongKeys: "songDataURL",
  // "songAlbumArtURL", titles, "songPurchaseInfo", "isPreviewTrack"), or the error.
  using Completion = std::function<void(const std::optional<QVariantMap>& record,
                                        const std::optional<platform::foundation::Error>& error)>;

  // `catalogue` null: QXiTunesMusic::defaultManager().
  explicit SBSongImporter(FileNames names, QXiTunesMusic* catalogue = nullptr);
  ~SBSongImporter();

  // The metadata dictionary of a song-use request: a library item's artwork (at
  // 320 x 320, PNG), title, artist and album; otherwise the request's titles and
  // artwork image; and its purchase record.
  static QVariantMap metadataForRequest(const QVariantMap& request);

  // Imports a song-use request that carries its "metadata". Returns false and does
  // nothing while another import runs, that is until its completion has run.
  bool importSong(const QVariantMap& request, Completion completion);
  bool isImporting() const;

 private:
  struct Import;
  FileNames names_;
  QXiTunesMusic* catalogue_;
  std::shared_ptr<Import> running_;
};
