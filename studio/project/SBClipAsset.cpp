/*
 * Presents the stored attributes of one clip as typed values: its cell, its audio and poster
 * files, its effect settings and its collaborators. Files are stored as names and resolved in the
 * project's folder, so a clip without a project has empty URLs. The stereo render is not stored at
 * all; its name is derived from the take's. Replaced audio files are handed to removeAfterSave(),
 * and effect setters flag the audio as changed. Recording flags wait in the collaboration
 * dictionary until updateCollaborators() applies and clears them.
 */
#include "studio/project/SBClipAsset.h"

#include "platform/foundation/GeometryText.h"
#include "platform/media/Asset.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBProjectFiles.h"
#include "studio/project/SBProjectGeometry.h"
#include "studio/project/SBVocalyneAsset.h"

#include <QFileInfo>

namespace {

// Stored attributes.
const QString vocalyneKey = QStringLiteral("vocalyne");
const QString spotIDKey = QStringLiteral("spotID");
const QString frameKey = QStringLiteral("frame_");
const QString audioURLKey = QStringLiteral("audioURL_");
const QString filteredAudioURLKey = QStringLiteral("filteredAudioURL_");
const QString thumbnailURLKey = QStringLiteral("thumbnailURL_");
const QString durationKey = QStringLiteral("duration_");
const QString volumeKey = QStringLiteral("volume_");
const QString panKey = QStringLiteral("pan_");
// Pitch has two attributes: pitch() prefers this one and converts the other only when this has no
// value.
const QString pitch2400Key = QStringLiteral("pitch2400_");
const QString pitchKey = QStringLiteral("pitch_");
const QString reverbKey = QStringLiteral("reverb_");
const QString echoKey = QStringLiteral("echo_");
const QString audioChangedKey = QStringLiteral("audioChanged_");
const QString qualityMetadataKey = QStringLiteral("qualityMetadata_");
const QString collaborationMetadataKey = QStringLiteral("collaborationMetadata_");
const QString sonbrixIDKey = QStringLiteral("sonbrixID");
const QString dynamicProcessorKey = QStringLiteral("dynamicProcessor_");

// Dictionary keys.
const QString noHeadphonesKey = QStringLiteral("noHeadphones");
const QString collaboratorsKey = QStringLiteral("collaborators");
const QString hasAppendRecordingKey = QStringLiteral("hasAppendRecording");
const QString hasRecordingChangesKey = QStringLiteral("hasRecordingChanges");

// Added to the take's base name: "take.m4a" has its render in "takeSTEREOv2_2.caf".
const QString stereoRenderSuffix = QStringLiteral("STEREOv2_2.caf");
// A render under this suffix is deleted when its clip is fetched, and the audio is flagged as
// changed.
const QString olderStereoRenderSuffix = QStringLiteral("STEREO.caf");

// The pitch set for filter type 1 and, negated, for type 2; also the factor that converts the
// older pitch attribute.
constexpr double chipmunkPitch = 0.125;
// A noise threshold at or below this counts as no gate.
constexpr float gateOffThreshold = -100;
constexpr double cellOutlineMargin = 5;

// Keeps the first of equal strings and their order: a, b, a gives a, b.
QStringList uniqueStrings(const QVariantList& values) {
  QStringList strings;
  for (const QVariant& value : values) {
    const QString text = value.toString();
    if (!strings.contains(text)) strings << text;
  }
  return strings;
}

}  // namespace

// Relationship and cell.

std::shared_ptr<SBVocalyneAsset> SBClipAsset::vocalyne() const {
  // Null when the clip has no project.
  return std::dynamic_pointer_cast<SBVocalyneAsset>(relatedObject(vocalyneKey));
}

void SBClipAsset::setVocalyne(const std::shared_ptr<SBVocalyneAsset>& project) {
  setRelatedObject(vocalyneKey, project);
}

QString SBClipAsset::spotID() const { return value(spotIDKey).toString(); }

void SBClipAsset::setSpotID(const QString& spotID) { setValue(spotIDKey, spotID); }

QRectF SBClipAsset::frame() const {
  // Text that is not a rectangle, and a rectangle that cannot be a frame, both read as a null
  // rectangle.
  const QRectF stored = platform::foundation::GeometryText::toRect(value(frameKey).toString()).value_or(QRectF());
  return SBProjectGeometry::isPossibleFrame(stored) ? stored : QRectF();
}

void SBClipAsset::setFrame(const QRectF& frame) {
  setValue(frameKey, platform::foundation::GeometryText::fromRect(frame));
}

QPainterPath SBClipAsset::framePath() const {
  // The outline is relative to the cell and comes from the first source that has one: for a custom
  // grid the named shape, then the cell's outline from the mask picture, and otherwise a plain
  // rectangle.
  const auto project = vocalyne();
  const std::optional<QVariantMap> grid = project ? project->frameGrid() : std::nullopt;
  const QRectF cell = frame();
  if (grid && grid->value(QString::fromLatin1(SBGridKey::isCustom)).toBool()) {
    // Spots count from 0 and shape names from 1: grid "12" with spot "0" asks for "12-1".
    const QString shapeName = QStringLiteral("%1-%2")
                                  .arg(grid->value(QString::fromLatin1(SBGridKey::identifier)).toString())
                                  .arg(spotID().toInt() + 1);
    if (auto path = SBFrameFactory::generatePathForGrid(shapeName, project->dimension())) {
      // Moves the shape's bounding box to the origin; the mask outline below is moved by the
      // cell's corner instead.
      return path->translated(-path->boundingRect().topLeft());
    }
    // The cell's own shape in the mask picture, not everything light in its rectangle:
    // that holds pieces of its neighbours too.
    const QList<QPainterPath> outlines = SBFrameFactory::cellOutlines(*grid, project->dimension());
    const qsizetype index = spotID().toInt();
    // A spot beyond the outlines found falls through to the rectangle.
    if (index >= 0 && index < outlines.size()) return outlines[index].translated(-cell.topLeft());
  }
  QPainterPath path;
  // Reaches 5 past the cell on each side: a 100 by 80 cell gives a rectangle from -5, -5 that
  // measures 110 by 90.
  path.addRect(-cellOutlineMargin, -cellOutlineMargin, cell.width() + 2 * cellOutlineMargin,
               cell.height() + 2 * cellOutlineMargin);
  return path;
}

// Lifecycle.

void SBClipAsset::awakeFromInsert() {
  SBAsset::awakeFromInsert();
  // A stored 0 differs from no value, for which duration() may answer with the project's duration.
  setDuration(0);
  // An empty map is a valid value, so awakeFromFetch() will not fill it in later.
  setValue(collaborationMetadataKey, QVariantMap());
  setDefaultAudioSettings();
}

void SBClipAsset::awakeFromFetch() {
  SBAsset::awakeFromFetch();
  // Any pan needs an effect-applied file; a clip stored without one renders it again.
  if (value(filteredAudioURLKey).toString().isEmpty() && pan() != 0) setAudioChanged(true);
  const QUrl olderStereoRender = stereoRenderURL(olderStereoRenderSuffix);
  if (!olderStereoRender.isEmpty() && QFileInfo::exists(olderStereoRender.toLocalFile())) {
    // The name of this render is derived and not stored in a record, so the file can go without
    // waiting for a save.
    SBProjectFiles::removeFile(olderStereoRender);
    setAudioChanged(true);
  }
  // Only a clip that never had this dictionary gets one, with its owner as the first collaborator;
  // an empty dictionary is left alone.
  if (!value(collaborationMetadataKey).isValid()) {
    const QString userId = sonbrixID();
    setValue(collaborationMetadataKey,
             userId.isEmpty() ? QVariantMap() : QVariantMap{{collaboratorsKey, QVariantList{userId}}});
  }
}

// The effect setters ignore a value equal to the current one, so zeros over zeros do not flag the
// audio. Over a clip with effects they do, which is why eraseRecording() clears the flag
// afterwards.
void SBClipAsset::setDefaultAudioSettings() {
  setVolume(1);
  setPan(0);
  setReverb(0);
  setPitch(0);
  setEcho(0);
  setAudioFilterType(0);
}

// Files.

QUrl SBClipAsset::projectFile(const QString& name) const {
  const auto project = vocalyne();
  return project ? SBProjectFiles::fileURL(project->projectURL(), name) : QUrl();
}

QUrl SBClipAsset::stereoRenderURL(const QString& suffix) const {
  const QString raw = value(audioURLKey).toString();
  // Only the last extension is dropped, so "a.b.m4a" gives the base "a.b". A clip without a take
  // has no render.
  return raw.isEmpty() ? QUrl() : projectFile(QFileInfo(raw).completeBaseName() + suffix);
}

QUrl SBClipAsset::audioURL() const { return projectFile(value(audioURLKey).toString()); }

void SBClipAsset::setAudioURL(const QUrl& url) {
  const QString name = SBProjectFiles::storedName(url);
  // Storing the take it already has must not delete it.
  if (name != value(audioURLKey).toString()) {
    // Both URLs are worked out from the stored name, so they must be taken before the new name is
    // stored.
    removeAfterSave(audioURL());
    removeAfterSave(stereoRenderURL(stereoRenderSuffix));
  }
  setValue(audioURLKey, name);
}

QUrl SBClipAsset::filteredAudioURL() const {
  const QString name = value(filteredAudioURLKey).toString();
  // Without an effect-applied file the take itself is played.
  return name.isEmpty() ? audioURL() : projectFile(name);
}

void SBClipAsset::setFilteredAudioURL(const QUrl& url) {
  const QString name = SBProjectFiles::storedName(url);
  const QString current = value(filteredAudioURLKey).toString();
  // Storing the same name again must not queue the file that is still in use.
  if (!current.isEmpty() && current != name) removeAfterSave(projectFile(current));
  setValue(filteredAudioURLKey, name);
}

QUrl SBClipAsset::stereoAudioURL() const {
  const QUrl render = stereoRenderURL(stereoRenderSuffix);
  // The disk is checked on each call, so the take stands in until the render exists.
  return !render.isEmpty() && QFileInfo::exists(render.toLocalFile()) ? render : audioURL();
}

QUrl SBClipAsset::filteredStereoAudioURL() const {
  const QString name = value(filteredAudioURLKey).toString();
  // The effect-applied file wins over the stereo render, and the render over the take.
  return name.isEmpty() ? stereoAudioURL() : projectFile(name);
}

QUrl SBClipAsset::generateNewAudioURL() const {
  const auto project = vocalyne();
  return project ? SBProjectFiles::newFileURL(project->projectURL(), QStringLiteral("m4a")) : QUrl();
}

QUrl SBClipAsset::generateNewCAFAudioURL() const {
  const auto project = vocalyne();
  return project ? SBProjectFiles::newFileURL(project->projectURL(), QStringLiteral("caf")) : QUrl();
}

double SBClipAsset::duration() const {
  const QVariant stored = value(durationKey);
  // A clip with audio but no stored duration is taken to last as long as its project; a stored 0
  // stays 0.
  if (!stored.isValid() && !audioURL().isEmpty()) {
    const auto project = vocalyne();
    return project ? project->duration() : 0;
  }
  return stored.toFloat();
}

void SBClipAsset::setDuration(double seconds) { setValue(durationKey, seconds); }

platform::image::Image SBClipAsset::posterImage() const {
  return SBProjectFiles::readImage(projectFile(value(thumbnailURLKey).toString()));
}

void SBClipAsset::setPosterImage(const platform::image::Image& image) {
  const auto project = vocalyne();
  // Without a project there is no folder to write the picture to, so the call does nothing.
  if (!project) return;
  setValue(thumbnailURLKey,
           SBProjectFiles::replacePoster(project->projectURL(), value(thumbnailURLKey).toString(), image));
}

// Sound settings.

double SBClipAsset::volume() const { return value(volumeKey).toFloat(); }

void SBClipAsset::setVolume(double volume) {
  // Compared in single precision because volume() answers in it. Unlike the effects, a new volume
  // does not flag the audio as changed.
  if (float(volume) != value(volumeKey).toFloat()) setValue(volumeKey, volume);
}

void SBClipAsset::setChangedEffectValue(const QString& attribute, double newValue) {
  // Setting back what a getter returned must not count as a change: 0.3 reads back as about
  // 0.30000001, and both give the same float.
  if (float(newValue) == value(attribute).toFloat()) return;
  setValue(attribute, newValue);
  setAudioChanged(true);
}

double SBClipAsset::pan() const { return value(panKey).toFloat(); }

void SBClipAsset::setPan(double pan) { setChangedEffectValue(panKey, pan); }

double SBClipAsset::reverb() const { return value(reverbKey).toFloat(); }

void SBClipAsset::setReverb(double reverb) { setChangedEffectValue(reverbKey, reverb); }

double SBClipAsset::echo() const { return value(echoKey).toFloat(); }

void SBClipAsset::setEcho(double echo) { setChangedEffectValue(echoKey, echo); }

double SBClipAsset::pitch() const {
  if (const QVariant cents = value(pitch2400Key); cents.isValid()) return cents.toFloat();
  // An older value of 2 reads as 2 × 0.125 = 0.25.
  if (const QVariant older = value(pitchKey); older.isValid()) return older.toDouble() * chipmunkPitch;
  return 0;
}

void SBClipAsset::setPitch(double pitch) {
  // The answer is read in single precision, so the same value set again must compare at that precision.
  if (float(pitch) == float(this->pitch())) return;
  // Both attributes are written: this one is now the answer of pitch(), and the older one is
  // zeroed so that it does not keep a different pitch.
  setValue(pitch2400Key, pitch);
  setValue(pitchKey, 0.0);
  setAudioChanged(true);
}

// The stored accessors give the raw attributes, without conversion, and tell an unset value from
// 0. Their setters do not flag the audio as changed.
std::optional<double> SBClipAsset::storedPitch() const {
  const QVariant stored = value(pitchKey);
  return stored.isValid() ? std::optional(stored.toDouble()) : std::nullopt;
}

void SBClipAsset::setStoredPitch(std::optional<double> pitch) {
  setValue(pitchKey, pitch ? QVariant(*pitch) : QVariant());
}

std::optional<double> SBClipAsset::storedPitch2400() const {
  const QVariant stored = value(pitch2400Key);
  return stored.isValid() ? std::optional(stored.toDouble()) : std::nullopt;
}

void SBClipAsset::setStoredPitch2400(std::optional<double> pitch) {
  // An empty optional clears the attribute, after which pitch() falls back to the older one.
  setValue(pitch2400Key, pitch ? QVariant(*pitch) : QVariant());
}

// The type is not stored; setAudioFilterType() turns types 1 and 2 into a pitch instead.
int SBClipAsset::audioFilterType() const { return 0; }

void SBClipAsset::setAudioFilterType(int type) {
  // As the current type is 0, setting 0 ends here and leaves the pitch alone;
  // setDefaultAudioSettings() therefore resets the pitch itself.
  if (type == audioFilterType()) return;
  if (type == 1) setPitch(chipmunkPitch);
  if (type == 2) setPitch(-chipmunkPitch);
  setAudioChanged(true);
}

bool SBClipAsset::audioChanged() const { return value(audioChangedKey).toBool(); }

void SBClipAsset::setAudioChanged(bool changed) { setValue(audioChangedKey, changed); }

bool SBClipAsset::noHeadphones() const { return storedDictionary(qualityMetadataKey).value(noHeadphonesKey).toBool(); }

void SBClipAsset::setNoHeadphones(bool noHeadphones) {
  replaceInDictionary(qualityMetadataKey, noHeadphonesKey, noHeadphones);
}

bool SBClipAsset::audioFilterAllowed() const {
  const QString owner = sonbrixID();
  // A clip without an owner may be filtered by anyone, an owned one only under its owner's ID.
  return owner.isEmpty() || owner == SBAppAnalytics::sharedInstance().sonbrixID();
}

bool SBClipAsset::needsAudioFilter() {
  // Asked before the type, so a panned clip needs the filter even when its type says it has been
  // applied.
  if (pan() != 0) return true;
  const int type = audioFilterType();
  if (type == appliedAudioFilterType) return false;
  if (type != 0 || pitch() != 0 || echo() != 0 || reverb() != 0) return true;
  if (!audioEQ().isEmpty() || !audioCompression().isEmpty()) return true;
  // With the limit at -100, a threshold of -60 needs the filter and one of -100 does not.
  return noiseExpansionThreshold() > gateOffThreshold;
}

// Narrower than needsAudioFilter(): pan, equaliser, compression and noise gate do not count here.
bool SBClipAsset::hasCustomFilter() const {
  const int type = audioFilterType();
  if (type == appliedAudioFilterType) return false;
  return type != 0 || pitch() != 0 || echo() != 0 || reverb() != 0;
}

// Dictionaries.

QVariantMap SBClipAsset::storedDictionary(const QString& attribute) const { return value(attribute).toMap(); }

void SBClipAsset::replaceInDictionary(const QString& attribute, const QString& key, const QVariant& newValue) {
  // Works on a copy and stores it whole, so the other keys survive and the change goes through
  // setValue(). An invalid value removes the key.
  QVariantMap dictionary = storedDictionary(attribute);
  if (newValue.isValid()) {
    dictionary.insert(key, newValue);
  } else {
    dictionary.remove(key);
  }
  setValue(attribute, dictionary);
}

// Collaboration.

QString SBClipAsset::sonbrixID() const { return value(sonbrixIDKey).toString(); }

QVariantMap SBClipAsset::collaborationMetadata() const { return storedDictionary(collaborationMetadataKey); }

void SBClipAsset::setCollaborationMetadata(const QVariantMap& metadata) {
  setValue(collaborationMetadataKey, metadata);
}

void SBClipAsset::setSonbrixID(const QString& userId) {
  // An empty ID is stored as no value.
  setValue(sonbrixIDKey, userId.isEmpty() ? QVariant() : userId);
}

// Not a plain getter: when no list is stored but the clip has an owner, the owner is stored as the
// list and returned, so reading can change the record. Duplicates are left out of the answer.
QStringList SBClipAsset::collaborators() {
  const QStringList stored = uniqueStrings(storedDictionary(collaborationMetadataKey).value(collaboratorsKey).toList());
  if (!stored.isEmpty()) return stored;
  const QString owner = sonbrixID();
  if (owner.isEmpty()) return {};
  setCollaborators({owner});
  return {owner};
}

void SBClipAsset::setCollaborators(const QStringList& userIds) {
  // An empty list removes the key, so collaborators() goes back to deriving the list from the
  // owner.
  replaceInDictionary(collaborationMetadataKey, collaboratorsKey,
                      userIds.isEmpty() ? QVariant() : QVariant(QVariantList(userIds.begin(), userIds.end())));
}

bool SBClipAsset::hasAppendRecording() const {
  return storedDictionary(collaborationMetadataKey).value(hasAppendRecordingKey).toBool();
}

void SBClipAsset::setHasAppendRecording(bool value) {
  replaceInDictionary(collaborationMetadataKey, hasAppendRecordingKey, value);
}

bool SBClipAsset::hasRecordingChanges() const {
  return storedDictionary(collaborationMetadataKey).value(hasRecordingChangesKey).toBool();
}

void SBClipAsset::setHasRecordingChanges(bool value) {
  replaceInDictionary(collaborationMetadataKey, hasRecordingChangesKey, value);
}

void SBClipAsset::updateCollaborators(const QString& userId) {
  // Without the recording flag there is nothing to credit. It is cleared at the end, so a second
  // call for the same recording has no effect.
  if (!hasRecordingChanges() || userId.isEmpty()) return;
  // If A owns the clip and B appends to it, A stays the owner and the list becomes A, B. If B
  // records it anew, B becomes the owner and the only collaborator.
  if (hasAppendRecording()) {
    // Comes before collaborators(), which builds a missing list from the owner; the test below
    // then keeps the user from being added twice.
    if (sonbrixID().isEmpty()) setSonbrixID(userId);
    QStringList current = collaborators();
    if (!current.contains(userId)) current << userId;
    setCollaborators(current);
  } else {
    setSonbrixID(userId);
    setCollaborators({userId});
  }
  setHasAppendRecording(false);
  setHasRecordingChanges(false);
}

// Stereo render and erasing.

void SBClipAsset::validateAudioFile(std::function<void(double progress)> progress) {
  // Without a callback nothing is checked or converted.
  if (!progress) return;
  const QUrl raw = audioURL();
  if (raw.isEmpty()) {
    // No take means no work, but the caller still hears that it is done.
    progress(1.0);
    return;
  }
  const QUrl render = stereoRenderURL(stereoRenderSuffix);
  const double recordingRate = SBVocalyneSettings::sharedSettings().inputRecordFortyEightkHz() ? 48000 : 44100;
  if (const auto asset = platform::media::Asset::open(render.toLocalFile(), nullptr)) {
    const auto tracks = asset->tracksWithMediaType(platform::media::MediaType::Audio);
    // A render is kept only at the rate now set for recording: one at 44100 is made again when the
    // setting asks for 48000. A render that cannot be opened is made again too.
    if (!tracks.empty() && tracks.front().sampleRate == recordingRate) {
      progress(1.0);
      return;
    }
  }
  // Effects have to be applied again on top of the new render; a clip that needs none has its flag
  // cleared.
  setAudioChanged(needsAudioFilter());
  convertIMA4AudioFrom(raw, render, std::move(progress));
}

void SBClipAsset::eraseRecording() {
  const QString filtered = value(filteredAudioURLKey).toString();
  // The files are queued first, since their URLs come from the attributes that are cleared further
  // down.
  removeAfterSave(stereoRenderURL(stereoRenderSuffix));
  if (!filtered.isEmpty()) {
    // The effect-applied file may have a stereo render of its own, named after it in the same way.
    removeAfterSave(projectFile(QFileInfo(filtered).completeBaseName() + stereoRenderSuffix));
    removeAfterSave(projectFile(filtered));
  }
  removeAfterSave(audioURL());
  // The poster belongs to the take; an erased cell keeps no file of it.
  removeAfterSave(projectFile(value(thumbnailURLKey).toString()));
  setValue(audioURLKey, QVariant());
  setValue(filteredAudioURLKey, QVariant());
  setDuration(0);
  setValue(thumbnailURLKey, QVariant());
  QVariantMap dynamics = storedDictionary(dynamicProcessorKey);
  // Only the gate, compression and equaliser entries go; other entries of the dictionary stay.
  for (const QString& key : {noiseGateKey, audioCompressionKey, audioEQKey}) dynamics.remove(key);
  setValue(dynamicProcessorKey, dynamics);
  setDefaultAudioSettings();
  // Has to follow the reset above, which flags the audio when it changes an effect.
  setAudioChanged(false);
  setCollaborators({});
  // Both flags are dropped with the take, so a later updateCollaborators() credits nobody for it.
  setHasAppendRecording(false);
  setHasRecordingChanges(false);
  // With no owner left, audioFilterAllowed() is true for everyone, and the next credited recording
  // sets a new owner.
  setSonbrixID({});
}
