// Project audio of SBVocalyneAsset: keeping every clip's effect-applied file in step
// with its sound settings and the recording sample rate, and the effect-use queries.

#include "studio/project/SBMediaJournal.h"
#include "studio/project/SBVocalyneAsset.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/Asset.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/Logging.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBProjectFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>

namespace {

// Render item keys.
const QString filteredURLKey = QStringLiteral("filteredURL");
const QString urlKey = QStringLiteral("url");
const QString exportKey = QStringLiteral("export");
const QString filterKey = QStringLiteral("filter");
const QString assetAudioVolumeKey = QStringLiteral("volume");
const QString assetAudioPanKey = QStringLiteral("pan");
const QString assetAudioPitchKey = QStringLiteral("pitch");
const QString assetAudioPitch2400Key = QStringLiteral("pitch2400_");
const QString assetAudioEchoKey = QStringLiteral("echo");
const QString assetAudioReverbKey = QStringLiteral("reverb");
const QString audioFilterTypeKey = QStringLiteral("audioFilterType");
const QString assetAudioSpotIDKey = QStringLiteral("spotID");

const QString renderFailedEvent = QStringLiteral("renderAudioFilesFailed");
const QString reasonProperty = QStringLiteral("reason");

constexpr int renderBitRate = 128000;
constexpr double assetAudioLastProgressBeforeEnd = 0.99;
constexpr float assetAudioGateOffThreshold = -100;

using Clips = QList<std::shared_ptr<SBClipAsset>>;

// The settings are read on each call, so a changed preference takes effect at the next comparison.
// The two results are exact whole rates, which is what lets adjustAudioToSampleRateChange compare
// with `!=`.
double recordingSampleRate() { return SBVocalyneSettings::sharedSettings().inputRecordFortyEightkHz() ? 48000 : 44100; }

// 0 for a file that cannot be opened as audio, so it is converted.
double sampleRateOf(const QString& path) {
  const auto asset = platform::media::Asset::open(path, nullptr);
  if (!asset) return 0;
  const auto tracks = asset->tracksWithMediaType(platform::media::MediaType::Audio);
  // Only the first audio track counts. A file that opens but holds no audio track also gives 0,
  // which matches neither 44100 nor 48000 and so marks it for conversion.
  return tracks.empty() ? 0 : tracks.front().sampleRate;
}

// Converts the file to the recording rate beside itself under a name of its own, and
// puts the result in its place only once the conversion has produced it: a failed
// conversion leaves the original as it was.
void convertToRecordingRate(const QString& path, std::function<void()> done) {
  const QFileInfo original(path);
  // The temporary file sits in the original's own folder so that the rename below stays on one
  // file system. For "loop.caf" the name becomes "<identifier>-loop.caf".
  const QString temporary =
      original.dir().filePath(QStringLiteral("%1-%2").arg(SBAsset::getUniqueIdentifier(), original.fileName()));
  SBClipAsset::convertIMA4AudioFrom(QUrl::fromLocalFile(path), QUrl::fromLocalFile(temporary),
                                    [path, temporary, done = std::move(done)](double progress) {
                                      if (progress < 1) return;
                                      std::error_code error;
                                      // QFileInfo gives size 0 for a missing file too, so neither
                                      // an absent nor an empty result can replace the original.
                                      if (QFileInfo(temporary).size() > 0) {
                                        std::filesystem::rename(temporary.toStdString(), path.toStdString(), error);
                                      }
                                      // A successful rename takes the temporary name away. If it
                                      // still exists here, the result was empty or could not be
                                      // moved, and the leftover is deleted.
                                      if (error || QFile::exists(temporary)) {
                                        qCWarning(lcProject, "The audio file %s keeps its sample rate",
                                                  qPrintable(QFileInfo(path).fileName()));
                                        QFile::remove(temporary);
                                      }
                                      // Runs after failure as well as success; otherwise one bad
                                      // file would stop the chain in convertEachToRecordingRate
                                      // and its final callback would never come.
                                      done();
                                    });
}

// Converts each file in turn (never two at once, so they cannot share anything), then calls `done`.
void convertEachToRecordingRate(QList<QString> paths, std::function<void()> done) {
  // The end of the chain goes through the main queue even when the list was empty from the start,
  // so `done` is not called from inside the caller's own call.
  if (paths.isEmpty()) {
    platform::foundation::DispatchQueue::main().async(std::move(done));
    return;
  }
  // The path leaves the list before the list moves into the callback. With [a, b], a is converted
  // while the callback holds [b]; then b is converted with an empty list, and the next call ends
  // the chain.
  const QString path = paths.takeFirst();
  convertToRecordingRate(path, [paths = std::move(paths), done = std::move(done)]() mutable {
    convertEachToRecordingRate(std::move(paths), std::move(done));
  });
}

// Stops at the first clip that matches; a project without clips gives false for every query built
// on this.
template <typename Matches>
bool anyClip(const Clips& clips, Matches matches) {
  return std::any_of(clips.begin(), clips.end(), [&](const auto& clip) { return matches(*clip); });
}

}  // namespace

// Copies the clip's sound settings into a plain map, so a render works from the values at this
// moment. The source URL and the spot identifier have a second use: takeRenderedAudio looks for
// both in the renderer's result to find the clip again.
QVariantMap SBVocalyneAsset::renderItem(SBClipAsset& clip) const {
  QVariantMap item{{filteredURLKey, clip.generateNewCAFAudioURL()},
                   {urlKey, clip.stereoAudioURL()},
                   {exportKey, true},
                   {filterKey, true},
                   {assetAudioVolumeKey, 1.0},
                   {assetAudioPanKey, clip.pan()},
                   {assetAudioPitchKey, clip.pitch()},
                   {assetAudioEchoKey, clip.echo()},
                   {assetAudioReverbKey, clip.reverb()}};
  // The key is left out when nothing is stored, which keeps "not set" distinct from a stored 0.
  if (const auto cents = clip.storedPitch2400()) item.insert(assetAudioPitch2400Key, *cents);
  const QVariantMap dynamics = clip.dynamicProcessor();
  // The dynamics entries are merged flat into the item and replace earlier entries of the same
  // name. The filter type and spot identifier are inserted afterwards, so a dynamics key cannot
  // override those two.
  for (auto it = dynamics.begin(); it != dynamics.end(); ++it) item.insert(it.key(), it.value());
  item.insert(audioFilterTypeKey, clip.audioFilterType());
  item.insert(assetAudioSpotIDKey, clip.spotID());
  return item;
}

// Splits the changed clips in two. Those that need no filter are settled at once by dropping their
// filtered file reference; the others become render items whose changed flag stays set until
// takeRenderedAudio clears it. With nothing to render, the completion runs before this method
// returns.
void SBVocalyneAsset::applyAudioChangesWithCompletion(ProgressCompletion completion) {
  if (!completion) completion = [](double) {};
  QList<QVariantMap> items;
  for (const auto& clip : sortedClips()) {
    if (!clip->audioChanged()) continue;
    if (clip->needsAudioFilter()) {
      items << renderItem(*clip);
    } else {
      clip->setAudioChanged(false);
      clip->setFilteredAudioURL({});
    }
  }
  if (items.isEmpty()) {
    completion(1.0);
    return;
  }
  // Must be taken before the list is moved into renderAudioFiles below.
  const double count = double(items.size());
  // Shared because the callback is copied from item to item; a plain captured number would be
  // counted separately in each copy.
  auto finished = std::make_shared<int>(0);
  renderAudioFiles(std::move(items), [finished, count, completion = std::move(completion)](double progress) {
    // A finished item counts once, through the counter, so the sum never falls back.
    if (progress >= 1) ++*finished;
    // With 4 items, one finished and the next at 0.5, this gives 1.5 / 4 = 0.375. The cap of 0.99
    // keeps rounding or a late fraction from looking like the end, so 1 is reported only once the
    // counter reaches 4.
    const double done = progress >= 1 ? *finished : *finished + progress;
    completion(*finished >= count ? 1.0 : std::min(done / count, assetAudioLastProgressBeforeEnd));
  });
}

// Handles one item per call and queues itself again with the shortened list, so two items of one
// list never render at the same time. The completion gets a 1 for each item, not for the whole
// list; applyAudioChangesWithCompletion turns these into a single total.
void SBVocalyneAsset::renderAudioFiles(QList<QVariantMap> items, ProgressCompletion completion) {
  if (!completion) completion = [](double) {};
  if (items.isEmpty()) {
    completion(1.0);
    return;
  }
  const QVariantMap item = items.takeLast();
  // Keeps the project alive until the last callback has run. It requires that the project is
  // already owned by a shared_ptr.
  const auto self = std::static_pointer_cast<SBVocalyneAsset>(shared_from_this());
  // Every item ends with one 1, rendered or not; the rest of the list follows on the main queue.
  auto next = [self, items, completion] {
    // The report comes before the check for an empty list, so the last item is reported too. Going
    // through the queue keeps items that end immediately, such as those without a source, from
    // nesting call inside call.
    completion(1.0);
    if (items.isEmpty()) return;
    platform::foundation::DispatchQueue::main().async(
        [self, items, completion] { self->renderAudioFiles(items, completion); });
  };
  const QUrl source = item.value(urlKey).toUrl();
  if (source.isEmpty()) {
    next();
    return;
  }
  const auto renderer = SBHostServices::hooks().clipAudioRenderer;
  if (!renderer) {
    qCWarning(lcProject, "No audio renderer is installed; clip %s keeps its pending changes",
              qPrintable(item.value(assetAudioSpotIDKey).toString()));
    next();
    return;
  }
  const QUrl destination = item.value(filteredURLKey).toUrl();
  // The journal learns of the destination before the renderer can create the file; keep this
  // order.
  SBMediaJournal::willWrite(destination);
  renderer(
      item, destination, renderBitRate,
      [self, destination, completion, next](const std::optional<QVariantMap>& result,
                                            const std::optional<platform::foundation::Error>& error, double progress) {
        // Only a progress of 1 or more reaches the code below, so `next` depends on the renderer
        // reporting its end exactly once.
        if (progress < 1) {
          completion(progress);
          return;
        }
        if (error) {
          // The clip keeps its pending changes, so the next pass renders it again.
          SBAppAnalytics::sharedInstance().track(renderFailedEvent, {{reasonProperty, error->description()}});
        } else if (result && result->contains(urlKey)) {
          // A result without a source URL skips this, and the clip then keeps its changed flag as
          // it does after an error.
          self->takeRenderedAudio(*result, destination);
        }
        next();
      });
}

void SBVocalyneAsset::takeRenderedAudio(const QVariantMap& result, const QUrl& rendered) {
  const QString spot = result.value(assetAudioSpotIDKey).toString();
  const QUrl source = result.value(urlKey).toUrl();
  for (const auto& clip : clips()) {
    // Both must match. A spot recorded again during the render keeps its identifier but has
    // another stereo file, and the old sound must not be attached to the new take.
    if (clip->spotID() != spot || clip->stereoAudioURL() != source) continue;
    clip->setAudioChanged(false);
    clip->setFilteredAudioURL(rendered);
    return;
  }
  // The clip changed take while rendering; the file belongs to nobody.
  SBProjectFiles::removeFile(rendered);
}

void SBVocalyneAsset::validateAudioClips(ProgressCompletion completion) {
  if (!completion) return;
  const auto self = std::static_pointer_cast<SBVocalyneAsset>(shared_from_this());
  // The list of recorded clips is built when the queued block runs, not when this method is
  // called, so it reflects clips added or removed in between.
  platform::foundation::DispatchQueue::main().async(
      [self, completion = std::move(completion)] { self->validateEachClip(self->recordedClipAssets(), completion); });
}

// Works through the clips from last to first, one at a time, and starts the effect renders only
// when the list is empty, because those renders read the stereo files being validated here.
void SBVocalyneAsset::validateEachClip(Clips remaining, ProgressCompletion completion) {
  if (remaining.isEmpty()) {
    applyAudioChangesWithCompletion([completion](double progress) {
      // Fractions are dropped here, so the caller hears nothing until the single closing 1.
      if (progress >= 1) completion(progress);
    });
    return;
  }
  const auto clip = remaining.takeLast();
  const auto self = std::static_pointer_cast<SBVocalyneAsset>(shared_from_this());
  // Lets only the first closing report continue the chain. A second one would validate the
  // remaining clips again and call the completion twice.
  auto done = std::make_shared<bool>(false);
  clip->validateAudioFile([self, remaining, completion, done](double progress) {
    if (progress < 1 || *done) return;
    *done = true;
    self->validateEachClip(remaining, completion);
  });
}

void SBVocalyneAsset::adjustAudioToSampleRateChange(std::function<void()> completion) {
  if (!completion) return;
  platform::foundation::DispatchQueue::main().async([completion = std::move(completion)] {
    const double rate = recordingSampleRate();
    const SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
    QList<QString> paths;
    for (const QUrl& file : {settings.metronomeAudioURL(), settings.musicSongURL()}) {
      const QString path = file.toLocalFile();
      // The cheap checks come first because reading the rate opens the file. When both settings
      // name the same file it is listed once. At a recording rate of 48000, a 44100 file is added
      // and a 48000 file is left alone.
      if (!path.isEmpty() && QFileInfo::exists(path) && !paths.contains(path) && sampleRateOf(path) != rate) {
        paths << path;
      }
    }
    convertEachToRecordingRate(paths, [completion] {
      const auto project = workingVocalyneAsset();
      if (!project) {
        completion();
        return;
      }
      // The progress value can be ignored because validateAudioClips reports exactly once, at the
      // end.
      project->validateAudioClips([completion](double) { completion(); });
    });
  });
}

// Panning counts whatever the audio filter type is, unlike pitch, echo and reverb below, which
// count only for type 0.
bool SBVocalyneAsset::usesPanningAudioEffect() const {
  return anyClip(clips(), [](const SBClipAsset& clip) { return clip.pan() != 0; });
}

// A clip with pitch 300 and filter type 1 does not count here; it is reported by
// usesChipmunkAudioEffect instead.
bool SBVocalyneAsset::usesPitchAudioEffect() const {
  return anyClip(clips(), [](const SBClipAsset& clip) { return clip.audioFilterType() == 0 && clip.pitch() != 0; });
}

bool SBVocalyneAsset::usesEchoAudioEffect() const {
  return anyClip(clips(), [](const SBClipAsset& clip) { return clip.audioFilterType() == 0 && clip.echo() != 0; });
}

bool SBVocalyneAsset::usesReverbhAudioEffect() const {
  return anyClip(clips(), [](const SBClipAsset& clip) { return clip.audioFilterType() == 0 && clip.reverb() != 0; });
}

bool SBVocalyneAsset::usesChipmunkAudioEffect() const {
  return anyClip(clips(), [](const SBClipAsset& clip) { return clip.audioFilterType() == 1; });
}

bool SBVocalyneAsset::usesDarkVaderAudioEffect() const {
  return anyClip(clips(), [](const SBClipAsset& clip) { return clip.audioFilterType() == 2; });
}

bool SBVocalyneAsset::usesRobotAudioEffect() const {
  return anyClip(clips(), [](const SBClipAsset& clip) { return clip.audioFilterType() == 3; });
}

bool SBVocalyneAsset::usedAudioEQ() const {
  return anyClip(clips(), [](const SBClipAsset& clip) { return !clip.audioEQ().isEmpty(); });
}

// The comparison is strict: a threshold of exactly -100 means the gate is off, while -40 counts as
// in use.
bool SBVocalyneAsset::usedNoiseGate() const {
  return anyClip(clips(),
                 [](SBClipAsset& clip) { return clip.noiseExpansionThreshold() > assetAudioGateOffThreshold; });
}

bool SBVocalyneAsset::usedProcessorEQ() const {
  return anyClip(clips(), [](const SBClipAsset& clip) { return !clip.audioCompression().isEmpty(); });
}
