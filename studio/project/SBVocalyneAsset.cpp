/*
 * Keeps a studio project as one stored record with its clips, in a folder of its own that holds a
 * store file and the project's media. Creating a project gives it an identifier first, because the
 * folder, the store file's name and the store's lookup are derived from it; then the layout, size
 * and one clip per cell are filled in and committed. Values are read from the stored attributes on
 * demand, with fallbacks for missing or impossible ones. Media is stored as bare file names and
 * turned into URLs against the project folder when read. Track and frame inspection goes through a
 * replaceable inspector shared by the whole class.
 */
#include "studio/project/SBVocalyneAsset.h"
#include "studio/common/SBHostServices.h"
#include "studio/project/Logging.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/GeometryText.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/StoreCoordinator.h"
#include "platform/store/StoreError.h"
#include "platform/store/ValueCoding.h"
#include "studio/common/QXDevice.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBFrameFactory.h"
#include "studio/project/SBMediaVideoInspector.h"
#include "studio/project/SBProjectFiles.h"
#include "studio/project/SBProjectGeometry.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Stored attributes.
const QString assetIdentifierKey = QStringLiteral("identifier");
const QString frameIDKey = QStringLiteral("frameID");
const QString sonbrixURLKey = QStringLiteral("sonbrixURL_");
const QString dimensionKey = QStringLiteral("dimension_");
const QString assetRatioKey = QStringLiteral("ratio_");
const QString assetDurationKey = QStringLiteral("duration_");
const QString originalDurationKey = QStringLiteral("originalDuration_");
const QString filterTypeKey = QStringLiteral("filterType_");
const QString filterTypePermKey = QStringLiteral("filterTypePerm_");
const QString backgroundColorKey = QStringLiteral("backgroundColor_");
const QString sonbrixMusicKey = QStringLiteral("sonbrixmusic");
// One stored dictionary for the tempo, the time signature and the replay gain values; their
// accessors below read and write single entries of it.
const QString metronomeMetaKey = QStringLiteral("metronomeMeta");
const QString videoFileNameKey = QStringLiteral("videoURL_");
const QString assetThumbnailURLKey = QStringLiteral("thumbnailURL_");
const QString recordingMetadataKey = QStringLiteral("recordingMetadata");
const QString collaborationMetaKey = QStringLiteral("collaborationMeta");
const QString gridFilledNotifiedKey = QStringLiteral("gridFilledNotified_");
const QString clipsKey = QStringLiteral("clips");

// Dictionary keys.
const QString metronomeBPMKey = QStringLiteral("metronomeBPM");
const QString metronomeSignatureKey = QStringLiteral("metronomeSignature");
const QString applyReplayGainKey = QStringLiteral("applyReplayGain");
const QString replayGainKey = QStringLiteral("replayGain");
const QString replayPeakKey = QStringLiteral("replayPeak");
// These two keys are used only inside the stored recording metadata, where a file is kept by name.
// Callers see the same files under videoURLKey and audioURLKey, as URLs.
const QString videoFileKey = QStringLiteral("videoFile");
const QString audioFileKey = QStringLiteral("audioFile");
const QString assetCollaboratorsKey = QStringLiteral("collaborators");

const QString assetStoreExtension = QStringLiteral("sqlite");
constexpr double defaultDuration = 30;
constexpr double largeMemoryMiB = 1900;
// Compared with the shorter side, and strictly: 960 x 960 and 1280 x 720 are below high
// definition, while 1024 x 1280 is above.
constexpr double highDefinitionSide = 960;
// The largest share, measured against the overlap, by which a rectangle may differ from what it
// covers of a cell and still name that cell.
constexpr double frameMatchTolerance = 0.1;
// With the step below, the search tries times 0 to 119/30, so about the first four seconds of the
// video.
constexpr int posterFrameAttempts = 120;
constexpr double posterFrameStep = 1.0 / 30;

QString gridText(const QVariantMap& grid, const char* key) { return grid.value(QString::fromLatin1(key)).toString(); }

// Accepts a URL or a path in text and keeps only its last component, so that stored metadata does
// not depend on where the project folder lies.
QString storedFileName(const QVariant& location) {
  return location.typeId() == QMetaType::QUrl ? location.toUrl().fileName() : QFileInfo(location.toString()).fileName();
}

std::shared_ptr<SBClipAsset> asClip(const platform::store::ManagedObject::Pointer& object) {
  return std::dynamic_pointer_cast<SBClipAsset>(object);
}

}  // namespace

// Built on first use, so the default inspector exists before anyone asks for it and a later
// setVideoInspector() replaces it for the whole class.
SBVocalyneAsset::Services& SBVocalyneAsset::services() {
  static Services instance = [] {
    Services defaults;
    defaults.videoInspector = std::make_shared<SBMediaVideoInspector>();
    return defaults;
  }();
  return instance;
}

std::shared_ptr<SBVocalyneAsset::VideoInspector> SBVocalyneAsset::videoInspector() { return services().videoInspector; }

// A null inspector is allowed: the code below checks for one and then goes without tracks and
// poster frames.
void SBVocalyneAsset::setVideoInspector(std::shared_ptr<VideoInspector> inspector) {
  services().videoInspector = std::move(inspector);
}

// Creation, the working project and stores.

std::shared_ptr<SBVocalyneAsset> SBVocalyneAsset::insertNewProject(platform::foundation::Error* error) {
  // The single way out on failure: the reason is reported even when the caller passes no error to
  // fill.
  const auto failed = [error](const platform::foundation::Error& reason) -> std::shared_ptr<SBVocalyneAsset> {
    reportStoreError(QStringLiteral("create"), reason);
    if (error) *error = reason;
    return nullptr;
  };
  auto project = std::dynamic_pointer_cast<SBVocalyneAsset>(newAsset(vocalyneEntityName));
  if (!project) {
    return failed(platform::store::storeError(platform::store::StoreErrorCode::ModelInvalid,
                                              QStringLiteral("The project model has no project records")));
  }
  // Must come before persistentStore(), which names the folder, the store file and the store after
  // the identifier.
  project->setIdentifier(getUniqueIdentifier());
  platform::foundation::Error storeError;
  platform::store::PersistentStore* store = project->persistentStore(&storeError);
  if (!store) {
    // Without a store the new record has nowhere to be saved, so it is taken out again instead of
    // being left in the shared context.
    project->discard();
    return failed(storeError);
  }
  // Ties the record to its own store, as several project stores can be open under the same
  // coordinator. Nothing is committed here; that is left to the caller, once the project is filled
  // in.
  managedObjectContext().assignObject(project, store);
  return project;
}

// Makes a complete project from a layout: the record, its size, length and ratio, and one clip for
// each cell the frame factory generates. The layout is checked before anything is inserted, so an
// unknown one leaves no half-made project or folder behind. Returns null on failure, with the
// reason in error.
std::shared_ptr<SBVocalyneAsset> SBVocalyneAsset::vocalyneAssetWithGrid(const QVariantMap& grid,
                                                                        platform::foundation::Error* error) {
  const QString gridIdentifier = gridText(grid, SBGridKey::identifier);
  if (!SBFrameFactory::frameWithIdentifier(gridIdentifier)) {
    const auto reason = platform::store::storeError(
        platform::store::StoreErrorCode::ModelInvalid,
        QStringLiteral("The layout \"%1\" is not one of the studio's layouts").arg(gridIdentifier));
    reportStoreError(QStringLiteral("create"), reason);
    if (error) *error = reason;
    return nullptr;
  }
  auto project = insertNewProject(error);
  if (!project) return nullptr;
  project->setFrameID(gridIdentifier);
  project->setValue(sonbrixURLKey, QVariant());

  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  if (grid.value(QString::fromLatin1(SBGridKey::isCustom)).toBool()) {
    // The setting has to change before videoDimension() and ratioType() are read below, since both
    // take the shape of the new project from it. A negative answer leaves the person's current
    // ratio as it is.
    const int customRatio = SBFrameFactory::ratioTypeForCustomGrid(grid);
    if (customRatio >= 0) settings.setRatioType(customRatio);
  }
  project->setDimension(videoDimension());
  // As the first length the project is given, this also becomes its original duration; see
  // setDuration().
  project->setDuration(settings.recordingInterval());
  project->setRatio(int(settings.ratioType()));

  for (const QRectF& cell : SBFrameFactory(project->dimension()).generateFrames(grid, gridBorder)) {
    auto clip = std::dynamic_pointer_cast<SBClipAsset>(newAsset(clipEntityName));
    // The count is taken before the clip is added, so cells are numbered "0", "1", "2" in the
    // order the factory returns them. clipAssetAtPoint() uses this number as an index into the
    // cell outlines, so the two orders must agree.
    clip->setSpotID(QString::number(project->clips().size()));
    clip->setFrame(cell);
    project->addClip(clip);
  }
  project->commit();
  return project;
}

// The first project found in the open stores, or null when there is none or its stored size is
// impossible. A refused project is not deleted: its record and files stay where they are.
std::shared_ptr<SBVocalyneAsset> SBVocalyneAsset::workingVocalyneAsset() {
  platform::foundation::Error error;
  const auto projects = managedObjectContext().fetchAll(vocalyneEntityName, &error);
  if (!error.description().isEmpty()) reportStoreError(QStringLiteral("open"), error);
  const auto project = projects.isEmpty() ? nullptr : std::dynamic_pointer_cast<SBVocalyneAsset>(projects.first());
  if (!project || project->hasPossibleDimension(&error)) return project;
  // Once per project: the working project is asked for all the time.
  static QString refused;
  // exchange() remembers this identifier and hands back the previous one, so the report is made
  // only when the refused project differs from the one refused last.
  if (std::exchange(refused, project->identifier()) != project->identifier())
    reportStoreError(QStringLiteral("open"), error);
  return nullptr;
}

// Every project folder the program knows goes: those whose stores are open. A
// folder whose store could not be opened (damaged, or never loaded in this run)
// stays, since nobody was asked about it.
void SBVocalyneAsset::discardExistingProject() {
  // The folders are noted first because discard() below removes the project's store from the
  // coordinator, after which its path could no longer be asked for here.
  QStringList openFolders;
  for (const platform::store::PersistentStore* store : persistentStoreCoordinator().stores())
    openFolders << QFileInfo(store->path()).absolutePath();
  if (const auto project = workingVocalyneAsset()) project->discard();
  for (const QString& folder : openFolders) QDir(folder).removeRecursively();
  // The context may still hold records whose stores and files have just gone, so it is rebuilt
  // last.
  reloadManagedObjectContext();
}

// Opens the stores of the projects on disk and runs completion before returning, also when some
// could not be opened. A store that fails is reported and skipped, so one damaged project does not
// keep the others from loading.
void SBVocalyneAsset::loadMedia(const std::function<void()>& completion) {
  platform::store::StoreCoordinator& coordinator = persistentStoreCoordinator();
  for (const QUrl& storeURL : URLForMediaProjects()) {
    // persistentStore() names the file after the project, as in "<identifier>.sqlite", so the base
    // name gives the identifier back without opening the store. One that is already open is
    // skipped, which makes repeated calls harmless.
    const QString identifier = QFileInfo(storeURL.toLocalFile()).completeBaseName();
    if (coordinator.storeWithIdentifier(identifier)) continue;
    platform::foundation::Error error;
    if (platform::store::PersistentStore* store = coordinator.addStore(storeURL.toLocalFile(), &error)) {
      store->setIdentifier(identifier);
    } else {
      reportStoreError(QStringLiteral("open"), error);
    }
  }
  if (completion) completion();
}

// Returns the project's open store, or creates its folder and opens the store there. The
// identifier must be set by then. The new store is registered under it, so the next call finds it
// instead of adding the same file twice.
platform::store::PersistentStore* SBVocalyneAsset::persistentStore(platform::foundation::Error* error) {
  platform::store::StoreCoordinator& coordinator = persistentStoreCoordinator();
  const QString id = identifier();
  if (platform::store::PersistentStore* store = coordinator.storeWithIdentifier(id)) return store;
  const QUrl folder = projectURL();
  if (folder.isEmpty() || !QDir().mkpath(folder.toLocalFile())) {
    platform::store::fail(error, platform::store::StoreErrorCode::StoreOpenFailed,
                          QStringLiteral("The project folder for \"%1\" cannot be created").arg(id));
    return nullptr;
  }
  const QString path = QDir(folder.toLocalFile()).filePath(id + QLatin1Char('.') + assetStoreExtension);
  platform::store::PersistentStore* store = coordinator.addStore(path, error);
  if (store) store->setIdentifier(id);
  return store;
}

void SBVocalyneAsset::discard() {
  // Both are read before the record is discarded, because they come from its stored values.
  const QUrl folder = projectURL();
  const QString id = identifier();
  SBAsset::discard();
  // Without an identifier no folder belongs to this project alone, so nothing on disk may be
  // removed.
  if (id.isEmpty()) return;
  platform::store::StoreCoordinator& coordinator = persistentStoreCoordinator();
  // The store is let go before its folder is deleted, so that the coordinator does not hold a file
  // that is gone.
  if (platform::store::PersistentStore* store = coordinator.storeWithIdentifier(id)) coordinator.removeStore(store);
  if (!folder.isEmpty()) QDir(folder.toLocalFile()).removeRecursively();
}

// Stored values.

QString SBVocalyneAsset::identifier() const { return value(assetIdentifierKey).toString(); }
void SBVocalyneAsset::setIdentifier(const QString& identifier) { setValue(assetIdentifierKey, identifier); }
QString SBVocalyneAsset::frameID() const { return value(frameIDKey).toString(); }
void SBVocalyneAsset::setFrameID(const QString& frameID) { setValue(frameIDKey, frameID); }

QUrl SBVocalyneAsset::sonbrixURL() const {
  const QString path = value(sonbrixURLKey).toString();
  return path.isEmpty() ? QUrl() : QUrl(path);
}

// Only the path part is stored; an empty URL clears the value.
void SBVocalyneAsset::setSonbrixURL(const QUrl& url) {
  setValue(sonbrixURLKey, url.isEmpty() ? QVariant() : url.path());
}

// An impossible stored size is answered as an invalid QSizeF, -1 by -1, the same as a missing one.
// Callers that must tell the two apart use hasPossibleDimension().
QSizeF SBVocalyneAsset::dimension() const {
  const QSizeF stored = platform::foundation::GeometryText::toSize(value(dimensionKey).toString()).value_or(QSizeF());
  return SBProjectGeometry::isPossibleSize(stored) ? stored : QSizeF();
}

// A size not set yet counts as possible, since a new project has none until its layout is applied.
// Only text that is present and either unreadable or out of bounds makes this false.
bool SBVocalyneAsset::hasPossibleDimension(platform::foundation::Error* error) const {
  const QString stored = value(dimensionKey).toString();
  const auto size = platform::foundation::GeometryText::toSize(stored);
  if (stored.isEmpty() || (size && SBProjectGeometry::isPossibleSize(*size))) return true;
  if (error) {
    *error = platform::store::storeError(
        platform::store::StoreErrorCode::StoreDamaged,
        QStringLiteral("The project \"%1\" has an impossible size, %2").arg(identifier(), stored.left(80)));
  }
  return false;
}

void SBVocalyneAsset::setDimension(QSizeF dimension) {
  setValue(dimensionKey, platform::foundation::GeometryText::fromSize(dimension));
}
int SBVocalyneAsset::ratio() const { return value(assetRatioKey).toInt(); }
void SBVocalyneAsset::setRatio(int ratio) { setValue(assetRatioKey, ratio); }

// Missing, zero and negative lengths, and NaN, fail the comparison and become 30 seconds. The
// value is read in single precision, so a stored 15.1 comes back as about 15.1000004; do not
// compare it for equality with the double that was set.
double SBVocalyneAsset::duration() const {
  const float stored = value(assetDurationKey).toFloat();
  return stored > 0 ? stored : defaultDuration;
}

// The first length set is also kept as the original one. Setting 30 and then 12 leaves an original
// duration of 30 and a duration of 12.
void SBVocalyneAsset::setDuration(double seconds) {
  if (!(value(originalDurationKey).toFloat() > 0)) setOriginalDuration(seconds);
  setValue(assetDurationKey, seconds);
}

double SBVocalyneAsset::originalDuration() const {
  const float stored = value(originalDurationKey).toFloat();
  return stored > 0 ? stored : duration();
}

void SBVocalyneAsset::setOriginalDuration(double seconds) { setValue(originalDurationKey, seconds); }

// The length of the longest recorded clip, not a sum, and 0 when nothing is recorded.
double SBVocalyneAsset::recordedDuration() const {
  double longest = 0;
  for (const auto& clip : recordedClipAssets()) longest = std::max(longest, clip->duration());
  return longest;
}

quint32 SBVocalyneAsset::filterType() const { return value(filterTypeKey).toUInt(); }
void SBVocalyneAsset::setFilterType(quint32 type) { setValue(filterTypeKey, type); }
quint32 SBVocalyneAsset::filterTypePerm() const { return value(filterTypePermKey).toUInt(); }
void SBVocalyneAsset::setFilterTypePerm(quint32 type) { setValue(filterTypePermKey, type); }
bool SBVocalyneAsset::hasPermanentFilter() const { return filterTypePerm() != 0; }

QString SBVocalyneAsset::backgroundColor() const {
  const QByteArray stored = value(backgroundColorKey).toByteArray();
  return stored.isEmpty() ? sbStringFromColor(QColor(Qt::white)) : QString::fromUtf8(stored);
}

// A null string stores white. An empty one is stored as empty, which backgroundColor() also reads
// as white.
void SBVocalyneAsset::setBackgroundColor(const QString& background) {
  setValue(backgroundColorKey, (background.isNull() ? sbStringFromColor(QColor(Qt::white)) : background).toUtf8());
}

QVariantMap SBVocalyneAsset::sonbrixmusic() const { return value(sonbrixMusicKey).toMap(); }
void SBVocalyneAsset::setSonbrixmusic(const QVariantMap& music) { setValue(sonbrixMusicKey, music); }
bool SBVocalyneAsset::gridFilledNotified() const { return value(gridFilledNotifiedKey).toBool(); }
void SBVocalyneAsset::setGridFilledNotified(bool notified) { setValue(gridFilledNotifiedKey, notified); }

QVariantMap SBVocalyneAsset::metronomeMeta() const { return value(metronomeMetaKey).toMap(); }
void SBVocalyneAsset::setMetronomeMeta(const QVariantMap& meta) { setValue(metronomeMetaKey, meta); }

// Reads the whole dictionary, changes one entry and writes it back, so the other entries survive.
// setMetronomeMeta() on its own replaces them all.
void SBVocalyneAsset::setMetronomeValue(const QString& key, const QVariant& newValue) {
  QVariantMap meta = metronomeMeta();
  meta.insert(key, newValue);
  setMetronomeMeta(meta);
}

qint64 SBVocalyneAsset::metronomeBPM() const { return metronomeMeta().value(metronomeBPMKey).toLongLong(); }
void SBVocalyneAsset::setMetronomeBPM(qint64 bpm) { setMetronomeValue(metronomeBPMKey, bpm); }
qint64 SBVocalyneAsset::metronomeSignature() const { return metronomeMeta().value(metronomeSignatureKey).toLongLong(); }
void SBVocalyneAsset::setMetronomeSignature(qint64 signature) { setMetronomeValue(metronomeSignatureKey, signature); }
bool SBVocalyneAsset::applyReplayGain() const { return metronomeMeta().value(applyReplayGainKey).toBool(); }
void SBVocalyneAsset::setApplyReplayGain(bool apply) { setMetronomeValue(applyReplayGainKey, apply); }
float SBVocalyneAsset::replayGain() const { return metronomeMeta().value(replayGainKey).toFloat(); }
void SBVocalyneAsset::setReplayGain(double gain) { setMetronomeValue(replayGainKey, gain); }
float SBVocalyneAsset::replayPeak() const { return metronomeMeta().value(replayPeakKey).toFloat(); }
void SBVocalyneAsset::setReplayPeak(double peak) { setMetronomeValue(replayPeakKey, peak); }

// More than a getter: it gives clips without an owner to the signed-in user and updates their
// collaborators on the way. The combined list is put into the returned map only and is not stored
// in the project by this call.
QVariantMap SBVocalyneAsset::collaborationMeta() {
  QVariantMap meta = value(collaborationMetaKey).toMap();
  const QString userId = SBHostServices::signedInUser();
  QStringList everyone;
  for (const auto& clip : clips()) {
    // The owner is filled in before updateCollaborators() runs, so that the clip's list is brought
    // up to date with its owner known.
    if (clip->sonbrixID().isEmpty()) clip->setSonbrixID(userId);
    clip->updateCollaborators(userId);
    for (const QString& id : clip->collaborators()) {
      if (!everyone.contains(id)) everyone << id;
    }
  }
  // With no collaborators on any clip, the signed-in user stands alone. With nobody signed in
  // either, a list already stored in the map is left as it was.
  if (everyone.isEmpty() && !userId.isEmpty()) everyone << userId;
  if (!everyone.isEmpty()) meta.insert(assetCollaboratorsKey, QVariantList(everyone.begin(), everyone.end()));
  return meta;
}

void SBVocalyneAsset::setCollaborationMeta(const QVariantMap& meta) { setValue(collaborationMetaKey, meta); }

// An interrupted recording.

bool SBVocalyneAsset::hasUnfinishedRecording() const { return recordingMetadata().has_value(); }

// No value means no interrupted recording. Otherwise the stored file names are swapped for full
// URLs in the present project folder, so a caller never sees the file keys.
std::optional<QVariantMap> SBVocalyneAsset::recordingMetadata() const {
  const QVariant stored = value(recordingMetadataKey);
  if (!stored.isValid()) return std::nullopt;
  QVariantMap metadata = stored.toMap();
  const QUrl folder = projectURL();
  for (const auto& [fileKey, urlKey] : {std::pair{videoFileKey, videoURLKey}, std::pair{audioFileKey, audioURLKey}}) {
    if (!metadata.contains(fileKey)) continue;
    metadata.insert(urlKey, SBProjectFiles::fileURL(folder, metadata.take(fileKey).toString()));
  }
  return metadata;
}

// The reverse of recordingMetadata(): URLs are cut down to file names before storing. Passing
// nullopt is what marks the recording as finished; an entry that cannot be encoded is dropped with
// a warning and the rest is kept.
void SBVocalyneAsset::setRecordingMetadata(const std::optional<QVariantMap>& metadata) {
  if (!metadata) {
    setValue(recordingMetadataKey, QVariant());
    return;
  }
  QVariantMap stored;
  for (auto it = metadata->begin(); it != metadata->end(); ++it) {
    QString problem;
    if (!platform::store::ValueCoding::encode(it.value(), &problem)) {
      // One value the store cannot keep must not hold back every later save.
      qCWarning(lcProject, "Recording metadata \"%s\" is not kept: %s", qPrintable(it.key()), qPrintable(problem));
      continue;
    }
    stored.insert(it.key(), it.value());
  }
  for (const auto& [urlKey, fileKey] : {std::pair{videoURLKey, videoFileKey}, std::pair{audioURLKey, audioFileKey}}) {
    if (stored.contains(urlKey)) stored.insert(fileKey, storedFileName(stored.take(urlKey)));
  }
  setValue(recordingMetadataKey, stored);
}

// With nothing unfinished, completion runs at once on the caller's thread. Otherwise it runs later
// on the main queue, after a search for a poster frame in the background. Callers must cope with
// both orders.
void SBVocalyneAsset::getUnfinishedRecordingMetadata(
    std::function<void(const std::optional<QVariantMap>&)> completion) {
  std::optional<QVariantMap> metadata = recordingMetadata();
  if (!metadata) {
    completion(std::nullopt);
    return;
  }
  const auto inspector = services().videoInspector;
  const QUrl video = metadata->value(videoURLKey).toUrl();
  // The inspector, the URL and the metadata are captured by value, so the background work never
  // touches the project record, which may change or be discarded meanwhile.
  platform::foundation::DispatchQueue::global().async(
      [inspector, video, metadata = *metadata, completion = std::move(completion)]() mutable {
        for (int attempt = 0; inspector && attempt < posterFrameAttempts; ++attempt) {
          const platform::image::Image frame = inspector->frameAt(video, attempt * posterFrameStep);
          // The first frame that can be read wins. If none of the attempts gives one, the metadata
          // is still delivered, without a poster entry.
          if (frame.isNull()) continue;
          metadata.insert(posterImageKey, frame.uprightBitmap());
          break;
        }
        platform::foundation::DispatchQueue::main().async([metadata, completion] { completion(metadata); });
      });
}

// Files.

QUrl SBVocalyneAsset::projectURL() const { return SBProjectFiles::fileURL(URLForProjectDirectory(), identifier()); }

QUrl SBVocalyneAsset::generateNewVideoURL() const {
  return SBProjectFiles::newFileURL(projectURL(), QStringLiteral("mov"));
}

QUrl SBVocalyneAsset::videoURL() const {
  return SBProjectFiles::fileURL(projectURL(), value(videoFileNameKey).toString());
}

void SBVocalyneAsset::setVideoURL(const QUrl& url) {
  const QString name = SBProjectFiles::storedName(url);
  // Pointing at the same file again must not delete it.
  if (name != value(videoFileNameKey).toString()) removeAfterSave(videoURL());
  setValue(videoFileNameKey, name);
}

platform::image::Image SBVocalyneAsset::posterImage() const {
  return SBProjectFiles::readImage(SBProjectFiles::fileURL(projectURL(), value(assetThumbnailURLKey).toString()));
}

void SBVocalyneAsset::setPosterImage(const platform::image::Image& image) {
  // replacePoster() is given the old name along with the new picture, and the name it returns
  // becomes the stored one.
  setValue(assetThumbnailURLKey,
           SBProjectFiles::replacePoster(projectURL(), value(assetThumbnailURLKey).toString(), image));
}

// Picks the black clip by shape only: wide, square or tall. A project without a valid size has
// equal sides of -1 and so gets the square one.
QUrl SBVocalyneAsset::blackVideo() const {
  const QSizeF size = dimension();
  const QString name = size.width() > size.height()    ? QStringLiteral("black1280")
                       : size.width() == size.height() ? QStringLiteral("black960")
                                                       : QStringLiteral("black768");
  return platform::foundation::Bundle::main().urlForResource(name, QStringLiteral("MP4"));
}

// Clips and cells.

QList<std::shared_ptr<SBClipAsset>> SBVocalyneAsset::clips() const {
  // Related objects that are not clips are left out, so callers can use the pointers without a
  // null check. The order is that of the relation; use sortedClips() where cell order matters.
  QList<std::shared_ptr<SBClipAsset>> result;
  for (const auto& object : relatedObjects(clipsKey)) {
    if (auto clip = asClip(object)) result << clip;
  }
  return result;
}

void SBVocalyneAsset::addClip(const std::shared_ptr<SBClipAsset>& clip) { addRelatedObject(clipsKey, clip); }

QList<std::shared_ptr<SBClipAsset>> SBVocalyneAsset::sortedClips() const {
  QList<std::shared_ptr<SBClipAsset>> sorted = clips();
  // Cell numbers in order: "10" comes after "2".
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    const int left = a->spotID().toInt();
    const int right = b->spotID().toInt();
    // Text that is not a number counts as 0, so it sorts among the cells numbered 0; comparing the
    // text then settles the order.
    return left != right ? left < right : a->spotID() < b->spotID();
  });
  return sorted;
}

// A clip counts as recorded once it has a sound file; its picture is not looked at.
QList<std::shared_ptr<SBClipAsset>> SBVocalyneAsset::recordedClipAssets() const {
  QList<std::shared_ptr<SBClipAsset>> recorded;
  for (const auto& clip : clips()) {
    if (!clip->audioURL().isEmpty()) recorded << clip;
  }
  return recorded;
}

std::shared_ptr<SBClipAsset> SBVocalyneAsset::clipAssetAtIndex(int index) const {
  for (const auto& clip : clips()) {
    bool isNumber = false;
    // The isNumber check is needed because toInt() answers 0 for text that is no number, which
    // would otherwise match index 0.
    if (clip->spotID().toInt(&isNumber) == index && isNumber) return clip;
  }
  return nullptr;
}

// Finds the first cell, in cell order, that covers nearly the whole rectangle. For a rectangle of
// area 10000, an overlap of 9500 gives 500 / 9500, about 0.05, and matches; one of 9000 gives
// about 0.11 and does not. A small rectangle lying wholly inside a large cell matches too, since
// the cell's own area is not compared.
std::shared_ptr<SBClipAsset> SBVocalyneAsset::clipAssetWithFrame(const QRectF& frame) const {
  const double frameArea = frame.width() * frame.height();
  for (const auto& clip : sortedClips()) {
    const QRectF overlap = clip->frame().intersected(frame);
    const double overlapArea = overlap.width() * overlap.height();
    // A rectangle that covers none of a cell does not name it.
    if (overlapArea > 0 && std::abs(frameArea - overlapArea) / overlapArea < frameMatchTolerance) return clip;
  }
  if (!frameID().isEmpty()) {
    qCWarning(lcProject, "grid %s clipAssetWithFrame %s", qPrintable(frameID()),
              qPrintable(platform::foundation::GeometryText::fromRect(frame)));
  }
  return nullptr;
}

std::shared_ptr<SBClipAsset> SBVocalyneAsset::clipAssetAtPoint(QPointF point, QSizeF viewSize) const {
  const std::optional<QVariantMap> grid = frameGrid();
  // A shaped cell's rectangle also holds pieces of its neighbours: its outline decides,
  // whether it comes from outline files or from the mask picture.
  const QList<QPainterPath> outlines = grid ? SBFrameFactory::cellOutlines(*grid, viewSize) : QList<QPainterPath>();
  const bool shaped = !outlines.isEmpty();
  // One factor, taken from the widths, serves both axes, so the view must have the project's
  // proportions. For a 960 wide project in a 360 wide view it is 0.375, and a cell from 480 to 960
  // covers 180 to 360. Without a valid size it is 0, and no rectangular cell is hit.
  const double scale = dimension().width() > 0 ? viewSize.width() / dimension().width() : 0;
  for (const auto& clip : sortedClips()) {
    if (shaped) {
      const qsizetype index = clip->spotID().toInt();
      if (index >= 0 && index < outlines.size() && outlines[index].contains(point)) return clip;
    } else {
      const QRectF cell = clip->frame();
      const QRectF scaled(cell.x() * scale, cell.y() * scale, cell.width() * scale, cell.height() * scale);
      if (scaled.contains(point)) return clip;
    }
  }
  return nullptr;
}

QList<QRectF> SBVocalyneAsset::gridRects() const { return emptyGridRectsWithOnlyGridForClipAsset(nullptr); }

// Cell rectangles as fractions of the project size, in cell order. In a 960 x 960 project a right
// half at (480, 0), 480 x 960, becomes (0.5, 0, 0.5, 1). A null clip asks for all cells.
QList<QRectF> SBVocalyneAsset::emptyGridRectsWithOnlyGridForClipAsset(const std::shared_ptr<SBClipAsset>& only) const {
  const QSizeF size = dimension();
  QList<QRectF> rects;
  for (const auto& clip : sortedClips()) {
    if (only && clip != only) {
      // The other cells keep their place in the list, so an index still means the same cell, but
      // get an empty rectangle beyond the right edge.
      rects << QRectF(2 * size.width(), 0, 0, 0);
      continue;
    }
    const QRectF cell = clip->frame();
    rects << QRectF(cell.x() / size.width(), cell.y() / size.height(), cell.width() / size.width(),
                    cell.height() / size.height());
  }
  return rects;
}

// True also for a project that has no clips yet.
bool SBVocalyneAsset::isSingleGrid() const { return clips().size() < 2; }

// Layout and output.

std::optional<QVariantMap> SBVocalyneAsset::frameGrid() const { return SBFrameFactory::frameWithIdentifier(frameID()); }

// A layout the factory does not know counts as not custom.
bool SBVocalyneAsset::isCustomFrame() const {
  const auto grid = frameGrid();
  return grid && grid->value(QString::fromLatin1(SBGridKey::isCustom)).toBool();
}

bool SBVocalyneAsset::isShapeCustomFrame() const {
  const auto grid = frameGrid();
  return grid && grid->value(QString::fromLatin1(SBGridKey::hasShapeData)).toBool();
}

// Sorts the picture into square, 16:9 or 4:5 by the nearest width to height ratio. The finished
// video's last track decides when there is one, otherwise the project size. For example, 768 x 960
// gives 0.8, which is at distance 0 from portrait and 0.2 from square.
int SBVocalyneAsset::aspectRatio() const {
  QSizeF shown = dimension();
  const auto inspector = services().videoInspector;
  const QList<VideoTrack> tracks = inspector ? inspector->videoTracks(videoURL()) : QList<VideoTrack>();
  if (!tracks.isEmpty()) {
    const VideoTrack& track = tracks.last();
    const QTransform& t = track.preferredTransform;
    const QSizeF natural = track.naturalSize;
    shown = QSizeF(t.m11() * natural.width() + t.m21() * natural.height(),
                   t.m12() * natural.width() + t.m22() * natural.height());
  }
  const double r = shown.width() / shown.height();
  const float distances[] = {float(std::abs(1 - r)), float(std::abs(16.0 / 9.0 - r)), float(std::abs(0.8 - r))};
  const int classes[] = {AspectSquare, AspectWide, AspectPortrait};
  int nearest = 0;
  for (int i = 1; i < 3; ++i) {
    // Strictly less, so a tie goes to the earlier class, and square is the answer when nothing is
    // nearer.
    if (distances[i] < distances[nearest]) nearest = i;
  }
  return classes[nearest];
}

// Turns an aspect class into the ratio number used by referenceSizeForRatio() and
// videoDimension(): 1 for wide, 2 for portrait, and 0, square, for anything else.
int SBVocalyneAsset::ratioForAspectClass(int aspectClass) {
  switch (aspectClass) {
    case AspectWide:
      return 1;
    case AspectPortrait:
      return 2;
    default:
      return 0;
  }
}

// The same sizes that videoDimension() gives a device with less memory, here whatever the device.
QSizeF SBVocalyneAsset::referenceSizeForRatio(int ratio) {
  switch (ratio) {
    case 1:
      return QSizeF(1280, 720);
    case 2:
      return QSizeF(768, 960);
    default:
      return QSizeF(960, 960);
  }
}

bool SBVocalyneAsset::is1080p() const {
  const QSizeF size = dimension();
  return std::min(size.width(), size.height()) > highDefinitionSide;
}

// The project size alone is not enough: the finished video must exist on disk and its first track
// must itself be larger than the limit on its shorter side.
bool SBVocalyneAsset::canOutput1080p() const {
  const QUrl video = videoURL();
  const auto inspector = services().videoInspector;
  if (!is1080p() || video.isEmpty() || !QFileInfo::exists(video.toLocalFile()) || !inspector) return false;
  const QList<VideoTrack> tracks = inspector->videoTracks(video);
  if (tracks.isEmpty()) return false;
  const QSizeF natural = tracks.first().naturalSize;
  return std::min(natural.width(), natural.height()) > highDefinitionSide;
}

// The size for a new project. A working project that already has a size passes it on, whatever the
// ratio setting says; otherwise the setting picks the shape and the device's memory the scale.
// During creation the new record may itself be the working project, but its size is still empty
// then, so the setting decides.
QSizeF SBVocalyneAsset::videoDimension() {
  const auto working = workingVocalyneAsset();
  if (working && !working->value(dimensionKey).toString().isEmpty()) return working->dimension();
  const bool largeMemory = QXDevice::deviceSingleton().physicalMem() > largeMemoryMiB;
  switch (SBVocalyneSettings::sharedSettings().ratioType()) {
    case 1:
      return largeMemory ? QSizeF(1920, 1080) : QSizeF(1280, 720);
    case 2:
      return largeMemory ? QSizeF(1024, 1280) : QSizeF(768, 960);
    default:
      return largeMemory ? QSizeF(1280, 1280) : QSizeF(960, 960);
  }
}
