/*
 * Gathers one share's details into a property map and sends it as an analytics event. The longer
 * trackShareFunnelWithDestination does the work: it asks the screen's two callbacks, reads the
 * settings and the working project, merges the results, then sends the event and the user
 * property. The helpers above it turn a missing project or malformed song data into fixed fallback
 * values. The stored share count is read by the report and raised only by trackShareCount, so a
 * completed share must be reported first and counted afterwards, or the event's number is one too
 * high.
 */
#include "studio/editor/SBShareFunnelTracker.h"

#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/overlays/SBWatermark.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"

#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
const QString sharedProjectEvent = QStringLiteral("SharedProject");
const QString yes = QStringLiteral("YES");
const QString no = QStringLiteral("NO");
const QString noMusic = QStringLiteral("NoMusic");
const QString localDeviceOnly = QStringLiteral("localDeviceOnly");

const QString originalPostIdKey = QStringLiteral("originalPostId");
const QString initialPostIdKey = QStringLiteral("initialPostId");
const QString metadataKey = QStringLiteral("metadata");
const QString songPurchaseInfoKey = QStringLiteral("songPurchaseInfo");
const QString isPreviewTrackKey = QStringLiteral("isPreviewTrack");
const QString trackNameKey = QStringLiteral("trackName");

struct BackingSong {
  QString type;
  QString name;
};

// `holder` carries the preview flag, `holder`'s "songPurchaseInfo" the track name.
std::optional<BackingSong> songOf(const QVariantMap& holder) {
  // QVariantMap::value gives an invalid QVariant for a missing key, so the type check below
  // rejects both absent and wrongly typed purchase info. The callers then report "NoMusic".
  const QVariant purchase = holder.value(songPurchaseInfoKey);
  if (purchase.typeId() != QMetaType::QVariantMap) return std::nullopt;
  const QString trackName = purchase.toMap().value(trackNameKey).toString();
  // Once purchase info exists there is a song, however little it says: a missing preview flag
  // reads as false and gives "isRealTrack", and an empty track name gives "Unknown".
  return BackingSong{
      holder.value(isPreviewTrackKey).toBool() ? QStringLiteral("isPreviewTrack") : QStringLiteral("isRealTrack"),
      trackName.isEmpty() ? QStringLiteral("Unknown") : trackName};
}

// Only one source applies: the song that plays while recording, else the project's own.
std::optional<BackingSong> backingSong() {
  // The switch alone picks the source. With music playing on record but no purchase info in the
  // settings, the result is no song; the project is not tried as a second choice.
  const auto& settings = SBVocalyneSettings::sharedSettings();
  if (settings.musicPlayOnRecord()) return songOf(settings.musicAttributes());
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (!project) return std::nullopt;
  const QVariant metadata = project->sonbrixmusic().value(metadataKey);
  if (metadata.typeId() != QMetaType::QVariantMap) return std::nullopt;
  return songOf(metadata.toMap());
}

// The presence of "originalPostId" decides whether this is a collaboration, and "initialPostId"
// wins when both are there. With original "b" and initial "a" the result is "a"; with only
// original "b" it is "b"; with only an initial id it is "NotACollab".
QString collabInitialID(SBVocalyneAsset& project) {
  const QVariantMap collaboration = project.collaborationMeta();
  if (!collaboration.contains(originalPostIdKey)) return QStringLiteral("NotACollab");
  return collaboration.value(collaboration.contains(initialPostIdKey) ? initialPostIdKey : originalPostIdKey)
      .toString();
}

// One clip recorded with headphones is enough. A project without clips gives false, since any_of
// finds nothing in an empty range.
bool recordedWithHeadphones(const SBVocalyneAsset& project) {
  const auto clips = project.sortedClips();
  return std::any_of(clips.begin(), clips.end(), [](const auto& clip) { return !clip->noHeadphones(); });
}

// What the event says of the project itself; a missing project reads as an empty one.
QVariantMap projectProperties(const std::shared_ptr<SBVocalyneAsset>& project) {
  // Takes a pointer to a const member test and calls it only when there is a project, so without
  // one these flags are false.
  const auto flag = [&](bool (SBVocalyneAsset::*test)() const) { return project && (project.get()->*test)(); };
  // Duration is cut to whole seconds and held at 0 or above before the cast, because a negative
  // double has no valid quint64 value: 12.9 gives 12, and -0.5 floors to -1 and gives 0.
  return {
      {QStringLiteral("GridPattern"), project ? project->frameID() : QString()},
      {QStringLiteral("Spots"), quint64(project ? project->gridRects().size() : 0)},
      {QStringLiteral("Duration"), quint64(project ? std::max(0.0, std::floor(project->duration())) : 0)},
      {QStringLiteral("CollabInitialID"), project ? collabInitialID(*project) : QStringLiteral("NotACollab")},
      {QStringLiteral("FilterType"), quint64(project ? project->filterType() : 0)},
      {QStringLiteral("hadHeadphones"), project && recordedWithHeadphones(*project)},
      {QStringLiteral("Pan"), flag(&SBVocalyneAsset::usesPanningAudioEffect)},
      {QStringLiteral("Pitch"), flag(&SBVocalyneAsset::usesPitchAudioEffect)},
      {QStringLiteral("Reverb"), flag(&SBVocalyneAsset::usesReverbhAudioEffect)},
      {QStringLiteral("Echo"), flag(&SBVocalyneAsset::usesEchoAudioEffect)},
      {QStringLiteral("HeliumPreset"), flag(&SBVocalyneAsset::usesChipmunkAudioEffect)},
      {QStringLiteral("DarkSidePreset"), flag(&SBVocalyneAsset::usesDarkVaderAudioEffect)},
      {QStringLiteral("RobotPrest"), flag(&SBVocalyneAsset::usesRobotAudioEffect)},
      {QStringLiteral("usedPresetAudioEQ"), flag(&SBVocalyneAsset::usedAudioEQ)},
      {QStringLiteral("usedNoiseGateEQ"), flag(&SBVocalyneAsset::usedNoiseGate)},
      {QStringLiteral("usedProcessorEQ"), flag(&SBVocalyneAsset::usedProcessorEQ)},
  };
}
}  // namespace

// The empty braces leave the post id null, not merely empty, which is what keeps "ActualPostID"
// out of the event.
SBShareFunnelTracker::ShareContext SBShareFunnelTracker::ShareContext::localDevice() {
  return {.loggedIn = false, .collabSend = no, .shareOptionMode = localDeviceOnly, .actualPostID = {}};
}

SBShareFunnelTracker::ShareContext SBShareFunnelTracker::ShareContext::soundPanel() {
  return {.loggedIn = !SBHostServices::signedInUser().isEmpty(),
          .collabSend = no,
          .shareOptionMode = localDeviceOnly,
          .actualPostID = {}};
}

// The post id is never null here: an empty one becomes "NotRenderedPost", so events from this
// context carry "ActualPostID" even when nothing was uploaded. The user counts as logged in
// without a lookup.
SBShareFunnelTracker::ShareContext SBShareFunnelTracker::ShareContext::shareGrid(bool sendMode, int shareMode,
                                                                                 const QString& uploadedPostID) {
  const QString mode = shareMode == 2   ? QStringLiteral("Collab")
                       : shareMode == 1 ? QStringLiteral("Private")
                                        : QStringLiteral("Public");
  return {.loggedIn = true,
          .collabSend = sendMode ? yes : no,
          .shareOptionMode = mode,
          .actualPostID = uploadedPostID.isEmpty() ? QStringLiteral("NotRenderedPost") : uploadedPostID};
}

// The callbacks are only stored here and run again on each report, so whatever they capture must
// stay valid until the last report.
SBShareFunnelTracker::SBShareFunnelTracker(ContextSource context, CompositionViewSource compositionView)
    : context_(std::move(context)), compositionView_(std::move(compositionView)) {}

// Forwards as a share that is not audio-only; the null audio type is not sent, as the event then
// says "None".
void SBShareFunnelTracker::trackShareFunnelWithDestination(const QString& destination, const QString& sucessfulPost,
                                                           const QString& error) const {
  trackShareFunnelWithDestination(destination, false, QString(), sucessfulPost, error);
}

void SBShareFunnelTracker::trackShareFunnelWithDestination(const QString& destination, bool isAudioProject,
                                                           const QString& audioType, const QString& sucessfulPost,
                                                           const QString& error) const {
  const quint64 stored = SBVocalyneSettings::sharedSettings().sharedProjectCount();
  // Null and "NO" are the failures; any other text counts as a success.
  const bool succeeded = !sucessfulPost.isNull() && sucessfulPost != no;
  // A success counts itself in advance: with 4 shares stored it reports 5, while a failure reports
  // 4. Nothing is written back here.
  const quint64 started = succeeded ? stored + 1 : stored;
  // Calling an empty std::function throws, so both callbacks are tested first; without a context
  // the share is described as a local one.
  const ShareContext context = context_ ? context_() : ShareContext::localDevice();
  const SBVocalyneVideoView* view = compositionView_ ? compositionView_() : nullptr;
  const SBWatermark* watermark = view ? view->watermarkView().get() : nullptr;
  const bool customWatermark = watermark && watermark->hasCustomizedWatermark();
  const auto song = backingSong();

  // "ImageWatermark" tests customWatermark first, which also keeps a null watermark from being
  // dereferenced.
  QVariantMap properties{
      {QStringLiteral("StartedCount"), started},
      {QStringLiteral("Destination"), destination},
      {QStringLiteral("Success"), sucessfulPost},
      {QStringLiteral("Reason"), error.left(maximumReasonLength)},
      {QStringLiteral("LoggedIn"), context.loggedIn},
      {QStringLiteral("CollabSend"), context.collabSend},
      {QStringLiteral("Watermark"), customWatermark},
      {QStringLiteral("ImageWatermark"), customWatermark && watermark->watermarkImageOn()},
      {QStringLiteral("VideoBackgroundColor"), view ? view->videoBackgroundColor() : QString()},
      {QStringLiteral("MusicType"), song ? song->type : noMusic},
      {QStringLiteral("shareOptionMode"), context.shareOptionMode},
      {QStringLiteral("musicSongTrackName"), song ? song->name : noMusic},
      {QStringLiteral("audioProjectShare"), isAudioProject},
      {QStringLiteral("audioProjectType"), isAudioProject ? audioType : QStringLiteral("None")},
  };
  // Tests for null rather than empty, so an empty but non-null id would still be sent.
  if (!context.actualPostID.isNull()) properties.insert(QStringLiteral("ActualPostID"), context.actualPostID);
  // Inserting a map replaces the values of equal keys. The two sets share none now, so a new
  // project property needs a key not used above.
  properties.insert(projectProperties(SBVocalyneAsset::workingVocalyneAsset()));

  auto& analytics = SBAppAnalytics::sharedInstance();
  analytics.track(sharedProjectEvent, properties);
  // Uses the same number as "StartedCount", so the event and the user property agree; after a
  // failure it sends the unchanged count again.
  analytics.setProjectsShared(started);
}

// Looks the song up afresh, by the same path as the event, so the answer can change with the
// settings or the working project between calls.
QString SBShareFunnelTracker::sonbrixMusicType() const {
  const auto song = backingSong();
  return song ? song->type : noMusic;
}

QString SBShareFunnelTracker::musicSongName() const {
  const auto song = backingSong();
  return song ? song->name : noMusic;
}

// A separate read and write, so two overlapping calls could lose a count; keep it on the main
// thread.
void SBShareFunnelTracker::trackShareCount() {
  auto& settings = SBVocalyneSettings::sharedSettings();
  settings.setSharedProjectCount(settings.sharedProjectCount() + 1);
}
