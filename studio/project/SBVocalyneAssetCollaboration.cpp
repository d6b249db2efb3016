// The collaboration exchange of SBVocalyneAsset: the file download, the reader that
// rebuilds a posted project and the writer of the metadata and audio data file.

#include "studio/project/SBVocalyneAsset.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/GeometryText.h"
#include "platform/net/URLSession.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/project/Logging.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBCollaborationAudioData.h"
#include "studio/project/SBCollaborationMetadata.h"
#include "studio/project/SBCollaborationReader.h"

#include <QFileInfo>

#include <algorithm>

namespace {

using AssetCollaborationKey = SBCollaborationMetadata::Key;
using platform::foundation::DispatchQueue;

const QString writeFailedEvent = QStringLiteral("AudioMetadaFailed");
const QString assetCollaborationReasonProperty = QStringLiteral("reason");
const QString pathProperty = QStringLiteral("path");
const QString noErrorReason = QStringLiteral("Could not create file");
constexpr qsizetype reasonLength = 256;
// Fractions stay at or below this value because callers take a progress of 1 as the end.
constexpr float assetCollaborationLastProgressBeforeEnd = 0.99f;
// A posted project's video can be long on a slow line; it still has an end.
constexpr double assetCollaborationDownloadDeadline = 30 * 60;

// An absent value leaves its key out instead of writing 0, so a reader can tell the two apart.
void putIfPresent(QVariantMap& dictionary, const QString& key, const std::optional<double>& value) {
  if (value) dictionary.insert(key, *value);
}

}  // namespace

// Each download ends with one report at progress 1, and only the presence of the location tells
// success from failure. The request may take 30 * 60 = 1800 seconds before its deadline.
void SBVocalyneAsset::downloadFileAtURL(const QUrl& url, const QUrl& location, DownloadCompletion completion,
                                        qint64 maximumBytes) {
  if (!completion) return;
  platform::net::URLRequest request(url);
  request.deadlineSeconds = assetCollaborationDownloadDeadline;
  platform::net::URLSession::shared().downloadTask(
      request, location.toLocalFile(),
      [completion](const platform::net::TransferProgress& progress) {
        // The fraction is limited to 0.99, so even a fully received file is not taken for finished
        // before the result callback has run.
        completion(std::nullopt, progress.fraction(assetCollaborationLastProgressBeforeEnd));
      },
      [location, completion](const platform::net::URLResult& result) {
        if (result.error) {
          // toDisplayString leaves a password in the URL out of the log.
          qCWarning(lcProject, "Download of %s failed: %s", qPrintable(result.url.toDisplayString()),
                    qPrintable(result.error->description()));
          completion(std::nullopt, 1.0);
          return;
        }
        completion(location, 1.0);
      },
      maximumBytes);
}

void SBVocalyneAsset::vocalyneAssetFromMetadata(const QVariantMap& metadata,
                                                const std::optional<QVariantMap>& collabMetaData,
                                                const QUrl& audioDataURL, AssetCompletion completion) {
  SBCollaborationReader::read(metadata, collabMetaData, audioDataURL, std::move(completion));
}

// Describes one clip for the exchange. Although the method is const for the project, it changes
// the clip by updating its collaborators. `scale` converts the clip's frame from project pixels to
// the reference size.
QVariantMap SBVocalyneAsset::collaborationClipDictionary(SBClipAsset& clip, double scale, const QString& userId) const {
  QVariantMap dictionary{{AssetCollaborationKey::spotID, clip.spotID()},
                         {AssetCollaborationKey::volume, clip.volume()},
                         {AssetCollaborationKey::pan, clip.pan()}};
  putIfPresent(dictionary, AssetCollaborationKey::pitch, clip.storedPitch());
  putIfPresent(dictionary, AssetCollaborationKey::pitch2400, clip.storedPitch2400());
  dictionary.insert(AssetCollaborationKey::echo, clip.echo());
  dictionary.insert(AssetCollaborationKey::reverb, clip.reverb());
  if (const QVariantMap dynamics = clip.dynamicProcessor(); !dynamics.isEmpty()) {
    dictionary.insert(AssetCollaborationKey::dynamicProcessor, dynamics);
  }
  dictionary.insert(AssetCollaborationKey::clipDuration, clip.duration());
  dictionary.insert(AssetCollaborationKey::audioFilterType, clip.audioFilterType());
  dictionary.insert(AssetCollaborationKey::noHeadphones, clip.noHeadphones());
  const QRectF frame = clip.frame();
  // Position and size are scaled alike, so the layout keeps its proportions: at scale 0.5 a frame
  // at (0, 540) of 540 by 540 becomes (0, 270) of 270 by 270.
  dictionary.insert(AssetCollaborationKey::frame,
                    platform::foundation::GeometryText::fromRect(
                        QRectF(frame.x() * scale, frame.y() * scale, frame.width() * scale, frame.height() * scale)));
  // Must come before the collaboration values are read below, so that the dictionary carries the
  // updated state.
  clip.updateCollaborators(userId);
  if (!clip.sonbrixID().isEmpty()) dictionary.insert(AssetCollaborationKey::sonbrixID, clip.sonbrixID());
  if (const QVariantMap collaboration = clip.collaborationMetadata(); !collaboration.isEmpty()) {
    dictionary.insert(AssetCollaborationKey::collaborationMetadata, collaboration);
  }
  const QUrl audio = clip.audioURL();
  // A clip without audio gets size 0. The measured size serves for the progress total and is
  // replaced by the number of bytes actually written once the data file exists.
  dictionary.insert(AssetCollaborationKey::fileSize,
                    audio.isEmpty() ? qint64(0) : QFileInfo(audio.toLocalFile()).size());
  return dictionary;
}

// Works in three stages: the record and clips are read on the calling thread, the audio files are
// joined on a background queue, and the results are handed back on the main queue. The first
// report, 0, is made directly within this call.
void SBVocalyneAsset::generateVocalyneMedataAndAudioClipsToURL(const QUrl& destination, MetadataCompletion completion) {
  if (!completion) return;
  const int aspect = aspectRatio();
  // The ratio, this size and all clip frames go out in the same reference frame, so they have to
  // be derived from the same aspect class.
  const QSizeF reference = referenceSizeForRatio(ratioForAspectClass(aspect));
  QVariantMap metadata{
      {AssetCollaborationKey::frameID, frameID()},
      {AssetCollaborationKey::backgroundColor, backgroundColor()},
      {AssetCollaborationKey::ratio, ratioForAspectClass(aspect)},
      {AssetCollaborationKey::dimension, platform::foundation::GeometryText::fromSize(reference)},
      {AssetCollaborationKey::duration, std::max(duration(), recordedDuration())},
      {AssetCollaborationKey::metronomeMeta, metronomeMeta()},
      {AssetCollaborationKey::version, platform::foundation::Bundle::main().shortVersionString()},
  };
  // The current filter wins over the permanent one: 0 and 5 write 5, 3 and 5 write 3. When both
  // are 0 the key is left out.
  if (const quint32 filter = filterType() != 0 ? filterType() : filterTypePerm(); filter != 0) {
    metadata.insert(AssetCollaborationKey::filterTypePerm, filter);
  }
  // Only the widths are compared, and the one factor serves both axes. A reference 500 wide for a
  // project 1000 wide gives 0.5.
  const double scale = reference.width() / dimension().width();
  const QString userId = SBAppAnalytics::sharedInstance().sonbrixID();
  QVariantList clipDictionaries;
  QList<QString> sources;
  qint64 total = 0;
  // Dictionaries and sources grow together, with an entry even for a clip without audio. The sizes
  // are later matched to the clips by index, so skipping a clip in one list would shift all that
  // follow.
  for (const auto& clip : sortedClips()) {
    const QVariantMap dictionary = collaborationClipDictionary(*clip, scale, userId);
    clipDictionaries << dictionary;
    sources << clip->audioURL().toLocalFile();
    total += dictionary.value(AssetCollaborationKey::fileSize).toLongLong();
  }
  metadata.insert(AssetCollaborationKey::clips, clipDictionaries);
  completion(std::nullopt, 0.0);

  // Avoids dividing by zero when no clip has audio. With a total of 4000000 bytes, 1000000 written
  // reports 0.25.
  const double divisor = total >= 2 ? double(total) : 1.0;
  const QString path = destination.toLocalFile();
  // The block carries copies of the metadata and paths, not the project or its clips, so later
  // edits to the record do not reach the background work.
  DispatchQueue::global().async([metadata, sources, divisor, path, completion]() mutable {
    platform::foundation::Error error;
    const auto written = SBCollaborationAudioData::join(
        sources, path,
        [divisor, completion](qint64 bytes) {
          // The cap also covers files that grew after they were measured, where the quotient could
          // pass 1.
          const double progress = std::min(bytes / divisor, double(assetCollaborationLastProgressBeforeEnd));
          DispatchQueue::main().async([completion, progress] { completion(std::nullopt, progress); });
        },
        &error);
    if (!written) {
      // An error without a description gets a fixed text, and a long one is cut to 256 characters
      // before it is tracked.
      const QString reason = error.description().isEmpty() ? noErrorReason : error.description().left(reasonLength);
      DispatchQueue::main().async([completion, reason, path] {
        SBAppAnalytics::sharedInstance().track(writeFailedEvent,
                                               {{assetCollaborationReasonProperty, reason}, {pathProperty, path}});
        completion(std::nullopt, 1.0);
      });
      return;
    }
    // The sizes say what the data file holds, even when a file changed since it was measured.
    QVariantList clips = metadata.value(AssetCollaborationKey::clips).toList();
    // Relies on `written` holding one size per source in the same order. A clip measured at 500
    // bytes of which 450 were written goes out with 450, so a reader can find where the next clip
    // begins.
    for (qsizetype i = 0; i < clips.size(); ++i) {
      QVariantMap clip = clips[i].toMap();
      clip.insert(AssetCollaborationKey::fileSize, written->at(i));
      clips[i] = clip;
    }
    metadata.insert(AssetCollaborationKey::clips, clips);
    DispatchQueue::main().async([completion, metadata] { completion(metadata, 1.0); });
  });
}
