/*
 * Turns a project's clips into audio entries and loads them with a video into a view from the
 * factory. The project preview first waits for the clips to be validated, while the recording
 * preview loads at once from its metadata. The static entry functions only compute maps from their
 * arguments. Each loader gets a block that passes the view to the caller's completion when it is
 * ready; a missing project or video goes through fail() instead.
 */
#include "studio/preview/SBPreviewPlayerBuilder.h"

#include "platform/foundation/ProcessingCapability.h"
#include "studio/common/QXDevice.h"
#include "studio/preview/Logging.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"

#include <algorithm>

using platform::foundation::Error;
using platform::media::MediaTime;

namespace {

const QString volumeKey = QStringLiteral("volume");
const QString urlKey = QStringLiteral("url");
const QString filterKey = QStringLiteral("filter");
const QString audioFilterTypeKey = QStringLiteral("audioFilterType");
const QString recordingGridKey = QStringLiteral("recordingGrid");
const QString recordedAudioStartTimeKey = QStringLiteral("recordedAudioStartTime");
const QString recordedVideoStartTimeKey = QStringLiteral("recordedVideoStartTime");
const QString videoURLKey = QStringLiteral("videoURL");
const QString spotIDKey = QStringLiteral("spotID");
const QString audioURLKey = QStringLiteral("audioURL");
const QString startTimeKey = QStringLiteral("startTime");
// Voice filter type of an entry whose file already holds its effects.
constexpr int renderedAudioFilterType = 4;

// An empty URL leaves the key out altogether, so an entry without a file has no "url" rather than
// an empty one.
void putURL(QVariantMap& entry, const QUrl& url) {
  if (!url.isEmpty()) entry.insert(urlKey, url);
}

}  // namespace

SBPreviewPlayerBuilder::SBPreviewPlayerBuilder(std::shared_ptr<SBVocalyneAsset> project, ViewFactory viewFactory)
    : project_(std::move(project)), viewFactory_(std::move(viewFactory)) {}

bool SBPreviewPlayerBuilder::isCapableDevice() {
  return QXDevice::isWideScreenDeviceLarge() || QXDevice::isWideScreenDevicePlus() ||
         platform::foundation::ProcessingCapability::isSupported();
}

namespace {

// A new view the size of the project's picture.
std::shared_ptr<SBPreviewPlayerLoading> newView(const SBPreviewPlayerBuilder::ViewFactory& factory,
                                                const std::shared_ptr<SBVocalyneAsset>& project) {
  // Without a factory the result is null, so the loading paths check the view before using it.
  const QSizeF size = project ? project->dimension() : QSizeF();
  return factory ? factory(QRectF(QPointF(0, 0), size)) : nullptr;
}

// The block a view runs when it is ready. The view keeps it, so it holds the view
// only weakly: a strong hold would keep a view nobody wants alive for ever.
std::function<void()> handOver(const std::shared_ptr<SBPreviewPlayerLoading>& view,
                               const SBPreviewPlayerBuilder::Completion& completion) {
  return [weakView = std::weak_ptr(view), completion] {
    const auto view = weakView.lock();
    if (view && completion) completion(view, std::nullopt);
  };
}

}  // namespace

// The completion gets a new, unloaded view along with the error, and that view is null when there
// is no factory.
void SBPreviewPlayerBuilder::fail(Completion completion) const {
  if (completion) completion(newView(viewFactory_, project_), Error{errorDomain, -1, {}});
}

QVariantMap SBPreviewPlayerBuilder::clipAudioEntry(const SBClipAsset& clip, bool live) {
  QVariantMap entry{{volumeKey, clip.volume()}};
  if (live) {
    entry.insert(filterKey, true);
    entry.insert(QStringLiteral("pan"), float(clip.pan()));
    entry.insert(QStringLiteral("pitch"), float(clip.pitch()));
    entry.insert(QStringLiteral("reverb"), float(clip.reverb()));
    entry.insert(QStringLiteral("echo"), float(clip.echo()));
    // Inserting a map merges its keys into the entry. They replace keys of the same name set
    // above, while the filter type and URL inserted below win over them.
    entry.insert(clip.dynamicProcessor());
    entry.insert(audioFilterTypeKey, clip.audioFilterType());
    putURL(entry, clip.stereoAudioURL());
  } else {
    // The effect values are left out here because the rendered file already contains them; adding
    // them would apply the effects twice.
    entry.insert(filterKey, false);
    entry.insert(audioFilterTypeKey, renderedAudioFilterType);
    putURL(entry, clip.filteredAudioURL());
  }
  return entry;
}

QVariantList SBPreviewPlayerBuilder::previewAudioEntries(const QList<std::shared_ptr<SBClipAsset>>& clips,
                                                         bool audioMix, bool capableDevice) {
  // The first clip with an audio file is the one that may run live on a device that is not
  // capable. If no clip has one, the first clip stands in; an empty list gives null, but then the
  // loop below does not run.
  const auto recorded =
      std::find_if(clips.begin(), clips.end(), [](const auto& clip) { return !clip->audioURL().isEmpty(); });
  const std::shared_ptr<SBClipAsset> firstRecorded = recorded != clips.end() ? *recorded : clips.value(0);
  QVariantList entries;
  // With three clips of which only the second has audio, audioMix on and a device that is not
  // capable, the live flags are false, true, false. With audioMix off they are all false.
  for (const auto& clip : clips)
    entries.append(clipAudioEntry(*clip, audioMix && (capableDevice || clip == firstRecorded)));
  return entries;
}

QVariantList SBPreviewPlayerBuilder::recordingAudioEntries(const QList<std::shared_ptr<SBClipAsset>>& clips,
                                                           const QVariantMap& metadata) {
  const QString spotID = metadata.value(spotIDKey).toString();
  // A start time above zero means the take continues an earlier one, so both must sound. At zero
  // or with no value the new take replaces the earlier one, which then gets no entry.
  const bool appended = metadata.value(startTimeKey).toFloat() > 0;
  QVariantList entries;
  for (const auto& clip : clips) {
    if (clip->spotID() != spotID) {
      QVariantMap entry{{volumeKey, clip->volume()}, {recordingGridKey, 0}};
      putURL(entry, clip->filteredAudioURL());
      entries.append(entry);
      continue;
    }
    if (appended) {
      QVariantMap earlier{{volumeKey, clip->volume()}, {recordingGridKey, 1}};
      putURL(earlier, clip->filteredAudioURL());
      entries.append(earlier);
    }
    // The take plays at full volume whatever its clip's volume is, and from the file named in the
    // metadata, not from the clip.
    QVariantMap take{{volumeKey, 1.0}, {recordingSpotIDKey, clip->spotID()}, {recordingGridKey, 2}};
    putURL(take, metadata.value(audioURLKey).toUrl());
    // The key is copied only when present, so an unknown start time stays distinguishable from
    // zero.
    if (metadata.contains(recordedAudioStartTimeKey))
      take.insert(recordedAudioStartTimeKey, metadata.value(recordedAudioStartTimeKey));
    entries.append(take);
  }
  // Higher grid values come first, and the stable sort keeps clips of equal value in their given
  // order. Clips A, B, C with an appended take for B are built as 0, 1, 2, 0 and end as B's take,
  // B's earlier take, A, C.
  std::stable_sort(entries.begin(), entries.end(), [](const QVariant& a, const QVariant& b) {
    return a.toMap().value(recordingGridKey).toInt() > b.toMap().value(recordingGridKey).toInt();
  });
  return entries;
}

void SBPreviewPlayerBuilder::createPreviewPlayerWithLoop(bool loop, bool audioMix, Completion completion) {
  qCInfo(lcPreviewBuilder) << "Preview Vocalyne";
  if (!project_ || project_->videoURL().isEmpty()) {
    fail(std::move(completion));
    return;
  }
  // The project is given this callback, so a strong capture could make it keep itself alive. The
  // factory is copied instead of capturing this, so the callback does not depend on the builder
  // still existing.
  const std::weak_ptr<SBVocalyneAsset> weakProject = project_;
  project_->validateAudioClips([factory = viewFactory_, weakProject, loop, audioMix, completion](double progress) {
    const auto project = weakProject.lock();
    // Progress reports below 1.0 are passed over; entries are built only at the end, from the
    // clips as they are after validation.
    if (progress < 1.0 || !project) return;
    const QVariantList entries = previewAudioEntries(project->sortedClips(), audioMix, isCapableDevice());
    const auto view = newView(factory, project);
    if (!view) return;
    view->loadVideo(project->videoURL(), entries, loop, handOver(view, completion));
  });
}

void SBPreviewPlayerBuilder::createPreviewPlayerWithRecordingMetadata(const QVariantMap& metadata,
                                                                      Completion completion) {
  qCInfo(lcPreviewBuilder) << "Preview recording";
  const QUrl videoURL = metadata.value(videoURLKey).toUrl();
  if (videoURL.isEmpty() || !project_) {
    fail(std::move(completion));
    return;
  }
  const QVariantList entries = recordingAudioEntries(project_->sortedClips(), metadata);
  // The two times have different origins: start is a position in the take's own file, resume a
  // position on the project timeline. A value missing from the metadata reads as 0.
  const MediaTime start =
      MediaTime::withSeconds(metadata.value(recordedVideoStartTimeKey).toDouble(), MediaTime::nanosecondScale);
  const MediaTime resume = MediaTime::withSeconds(metadata.value(startTimeKey).toFloat(), MediaTime::nanosecondScale);
  const auto view = newView(viewFactory_, project_);
  if (!view) return;
  view->loadRecordedPreviewVideo(videoURL, start, resume, entries, false, handOver(view, completion));
}
