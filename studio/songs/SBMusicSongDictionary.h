#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The one dictionary every song picker describes a song with, and the notices that
// hand a chosen song on. A key is present only when it has a value.
namespace SBMusicSongKeys {

inline const QString infoDictionaryType = QStringLiteral("infoDictionaryType");
inline const QString mediaAssetInfo = QStringLiteral("MediaAssetInfo");  // the value of infoDictionaryType
inline const QString assetDate = QStringLiteral("assetDate");            // QDateTime, UTC
inline const QString fileURL = QStringLiteral("fileURL");
inline const QString musicMPItem = QStringLiteral("musicMPItem");  // platform::photos::MusicItem
inline const QString fileName = QStringLiteral("fileName");
inline const QString fileSize = QStringLiteral("fileSize");
inline const QString songTitle = QStringLiteral("songTitle");
inline const QString songArtist = QStringLiteral("songArtist");
inline const QString songAlbum = QStringLiteral("songAlbum");
inline const QString albumArtworkImage = QStringLiteral("albumArtworkImage");  // QImage
inline const QString songPurchaseInfo = QStringLiteral("songPurchaseInfo");
inline const QString isPreviewTrack = QStringLiteral("isPreviewTrack");
inline const QString isFromFilesApp = QStringLiteral("isFromFilesApp");
inline const QString metadata = QStringLiteral("metadata");
inline const QString timeRange = QStringLiteral("timeRange");  // platform::media::MediaTimeRange
inline const QString iTunesSongID = QStringLiteral("iTunesSongID");
inline const QString iTunesStreamURL = QStringLiteral("iTunesStreamURL");
inline const QString uiApplePicked = QStringLiteral("uiApplePicked");

// The metadata dictionary an importing screen adds before the import.
inline const QString albumArt = QStringLiteral("albumArt");  // PNG data

// The imported song record.
inline const QString songAlbumArtURL = QStringLiteral("songAlbumArtURL");
inline const QString songDataURL = QStringLiteral("songDataURL");

}  // namespace SBMusicSongKeys

// A song to import: sender the posting screen, user information the song dictionary.
inline const QString SBMusicDidRequestUseNotification = QStringLiteral("com.sonbrix.sbmusicdidrequestusenotification");
// A song picked as a post's music tag, which carries no file: it has a notice of its
// own so that importers, which all need a file, never receive one.
inline const QString SBMusicDidRequestTagNotification = QStringLiteral("com.sonbrix.sbmusicdidrequesttagnotification");

namespace SBMusicSongDictionary {

// Sets `key` only when `value` holds something: not invalid, null, or an empty
// string, URL, list or dictionary.
void insertValue(QVariantMap& dictionary, const QString& key, const QVariant& value);
// Posts the notice on the default centre, on the main thread.
void post(const QString& notification, const void* sender, const QVariantMap& dictionary);

}  // namespace SBMusicSongDictionary
