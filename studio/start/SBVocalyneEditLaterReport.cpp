/*
 * Gathers what is known about the working project and its backing song, once as app data for the
 * upload and once as analytics properties. Both start from the same two lookups, chosenSong() and
 * initialPostID(), so the post and the report agree as long as the project and settings do not
 * change in between. Nothing is cached, so callers must ask before the working project is
 * discarded; afterwards the project values fall back to their defaults.
 */
#include "studio/start/SBVocalyneEditLaterReport.h"

#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBVocalyneAsset.h"

namespace SBVocalyneEditLaterReport {
namespace {

const QString purchaseInfoKey = QStringLiteral("songPurchaseInfo");
const QString previewKey = QStringLiteral("isPreviewTrack");
const QString noMusic = QStringLiteral("NoMusic");

struct ChosenSong {
  QVariantMap purchaseInfo;
  bool isPreview = false;
};

// The guide song when it plays while recording, else the song the project keeps.
std::optional<ChosenSong> chosenSong() {
  const auto& settings = SBVocalyneSettings::sharedSettings();
  // The setting decides alone: when it is on and the guide song has no purchase info, the answer
  // is no song, even if the project keeps one.
  if (settings.musicPlayOnRecord()) {
    const QVariantMap attributes = settings.musicAttributes();
    if (!attributes.contains(purchaseInfoKey)) return std::nullopt;
    // A missing preview key reads as false, so such a song counts as a real track.
    return ChosenSong{attributes.value(purchaseInfoKey).toMap(), attributes.value(previewKey).toBool()};
  }
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (!project) return std::nullopt;
  // Missing levels turn into empty maps, so a project without music simply fails the test below.
  const QVariantMap metadata = project->sonbrixmusic().value(QStringLiteral("metadata")).toMap();
  if (!metadata.contains(purchaseInfoKey)) return std::nullopt;
  return ChosenSong{metadata.value(purchaseInfoKey).toMap(), metadata.value(previewKey).toBool()};
}

QVariantMap collaborationMeta() {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  return project ? project->collaborationMeta() : QVariantMap{};
}

// The post a collaboration started from; none for a project that is no collaboration.
std::optional<QString> initialPostID() {
  const QVariantMap meta = collaborationMeta();
  // This key alone marks a collaboration. With original "A" and initial "B" the result is "B";
  // with only original "A" it is "A". An initial key that is present but empty still wins and
  // gives an empty ID.
  if (!meta.contains(QStringLiteral("originalPostId"))) return std::nullopt;
  const QString initial = QStringLiteral("initialPostId");
  return meta.value(meta.contains(initial) ? initial : QStringLiteral("originalPostId")).toString();
}

// Treats a null string and an empty one alike.
QString orDefault(const QString& value, const QString& fallback) { return value.isEmpty() ? fallback : value; }

}  // namespace

std::optional<QVariantMap> dictionaryForUpload(const QVariantMap& renderedMetaData) {
  QVariantMap upload = renderedMetaData;
  if (const auto song = chosenSong()) {
    QVariantMap music = song->purchaseInfo;
    // insert() replaces an existing value, so the flag found beside the purchase info wins over
    // one inside it.
    music.insert(previewKey, song->isPreview);
    upload.insert(QStringLiteral("sonbrixmusic"), music);
  }
  // Replaces any value that the render's metadata already has under this key.
  if (const auto initial = initialPostID()) upload.insert(QStringLiteral("initialPostId"), *initial);
  // The device's push endpoint stays on the device: the post's app data is read by
  // anyone with the post's link.
  if (upload.isEmpty()) return std::nullopt;
  return upload;
}

QString sonbrixMusicType() {
  const auto song = chosenSong();
  if (!song) return noMusic;
  return song->isPreview ? QStringLiteral("isPreviewTrack") : QStringLiteral("isRealTrack");
}

QString musicSongName() {
  const auto song = chosenSong();
  if (!song) return noMusic;
  // A song whose purchase info is there but has no track name, even an empty map, still counts as
  // a song and is reported as "Unknown".
  return orDefault(song->purchaseInfo.value(QStringLiteral("trackName")).toString(), QStringLiteral("Unknown"));
}

QVariantMap editLaterProperties(const QString& success, const QString& reason, const QString& postID) {
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  const auto initial = initialPostID();
  // Keeps two cases apart in the report: no collaboration at all, and a collaboration whose post
  // ID came out empty.
  const QString collabInitialID =
      !initial ? QStringLiteral("NotACollab") : orDefault(*initial, QStringLiteral("OriginalPostIDError"));
  QVariantMap properties{
      {"Success", success},
      {"Reason", reason.isNull() ? QString("") : reason},
      {"CollabInitialID", collabInitialID},
      {"ActualPostID", orDefault(postID, QStringLiteral("NotRenderedPost"))},
      {"MusicType", sonbrixMusicType()},
      {"musicSongTrackName", musicSongName()},
      {"GridPattern", orDefault(project ? project->frameID() : QString(), QStringLiteral("Unknown"))},
      {"VideoBackgroundColor",
       orDefault(project ? project->backgroundColor() : QString(), QStringLiteral("255:255:255:1"))},
  };
  properties.insert("Spots", project ? quint64(project->gridRects().size()) : 0ull);
  // The cast drops the fraction, so 12.9 is reported as 12. Negative values are raised to 0 first,
  // because converting them to an unsigned type is undefined.
  properties.insert("Duration", project ? quint64(std::max(0.0, project->duration())) : 0ull);
  properties.insert("FilterType", project ? quint64(project->filterType()) : 0ull);
  // Without a working project this and the flags below are false, so the set of keys stays the
  // same in every report.
  properties.insert("Pan", project && project->usesPanningAudioEffect());
  properties.insert("Pitch", project && project->usesPitchAudioEffect());
  properties.insert("Reverb", project && project->usesReverbhAudioEffect());
  properties.insert("Echo", project && project->usesEchoAudioEffect());
  properties.insert("HeliumPreset", project && project->usesChipmunkAudioEffect());
  properties.insert("DarkSidePreset", project && project->usesDarkVaderAudioEffect());
  properties.insert("RobotPrest", project && project->usesRobotAudioEffect());
  return properties;
}

void trackEditFunnel(const QString& success, const QString& reason, const QString& postID) {
  SBAppAnalytics::sharedInstance().track(QStringLiteral("EditLaterProject"),
                                         editLaterProperties(success, reason, postID));
}

}  // namespace SBVocalyneEditLaterReport
