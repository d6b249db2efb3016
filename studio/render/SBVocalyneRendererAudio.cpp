/*
 * Produces the project's sound as files: one mixed track, a zip of the separate takes, and the
 * post package of video, metadata and loudness. The mix goes through the shared runJob, so it
 * occupies exportSession_ like a video render. The zip is written on a global queue without an
 * export session and reports back through the main queue. The post package is a chain in which
 * each stage starts from the completion of the one before, with the stages' progress folded into
 * one fraction.
 */
#include "platform/media/Asset.h"
#include "platform/media/AudioMix.h"
#include "platform/media/Composition.h"
#include "studio/audio/SBInputGainMeter.h"
#include "studio/composition/SBAppAVAssetExportSession.h"
#include "studio/composition/SBVideoExportSession.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/render/Logging.h"
#include "studio/render/SBRenderError.h"
#include "studio/render/SBVocalyneRendererInternal.h"
#include "studio/share/QXZipArchiver.h"

#include "platform/foundation/DispatchQueue.h"

#include <QFile>

using platform::foundation::DispatchQueue;
using platform::media::AudioCodec;
using platform::media::AudioFileType;
using platform::media::AudioWriterSettings;
using platform::media::MediaTime;
using platform::media::MediaType;

namespace {

// The two shares add up to 0.99, so progress stays below 1 until the loudness has been measured
// and the final call is made.
constexpr double videoStageShare = 0.6;
constexpr double audioDataStageShare = 0.39;
constexpr double losslessAudioSampleRate = 96000;
const QString averageLevelKey = QStringLiteral("avg");
const QString peakLevelKey = QStringLiteral("peak");

}  // namespace

void SBVocalyneRenderer::renderAudioToURL(const QUrl& output, bool lossless, ProgressCompletion completion) {
  if (!completion) return;
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  // The project's video file must exist even though only the clips' sound is written.
  if (!project || project->videoURL().isEmpty() || !QFile::exists(project->videoURL().toLocalFile())) {
    return completion(renderError(), 1.0);
  }
  const std::vector<ClipAudio> clips = clipAudioEntries(*project);
  // With no audible clip there is nothing to mix, which ends as an error and not as a silent file.
  if (clips.empty()) return completion(renderError(), 1.0);
  platform::media::AudioMix mix;
  // The empty path asks for audio alone, a case in which compositionWithClips does not return
  // null.
  const auto composition = compositionWithClips(clips, {}, &mix);
  AudioWriterSettings settings{AudioFileType::M4A, AudioCodec::AAC, 44100, 2, 128000};
  // The lossless file is always 96 kHz, whatever rate the takes were recorded at.
  if (lossless) settings = {AudioFileType::M4A, AudioCodec::ALAC, losslessAudioSampleRate, 2, 0, 24};
  auto session = SBAppAVAssetExportSession::exportSessionWithAsset(composition);
  // An earlier file at this path is removed before the export writes there.
  QFile::remove(output.toLocalFile());
  session->setOutputURL(output);
  session->setOutputFileType(platform::media::MovieFileType::MPEG4);
  session->setShouldOptimizeForNetworkUse(false);
  // The clips all start at zero and the range ends with the recorded duration, so sound running
  // past it is cut off.
  session->setTimeRange(
      {MediaTime::zero(), MediaTime::withSeconds(project->recordedDuration(), MediaTime::nanosecondScale)});
  session->setAudioSettings(settings);
  session->setAudioMix(mix);
  auto holder = std::make_shared<SBVideoExportSession>();
  holder->setSession(session);
  runJob(
      holder, 0.1, true, [completion](double progress) { completion(std::nullopt, progress); },
      [completion](const QImage&, const std::optional<Error>& error) { completion(error, 1.0); });
}

// Copies the take files into the archive without mixing or encoding them. The list of files is
// gathered before the work leaves the calling thread, so the queue does not touch the project.
void SBVocalyneRenderer::renderMultiTrackAudioToURL(const QUrl& output, ProgressCompletion completion) {
  if (!completion) return;
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (!project || project->videoURL().isEmpty() || !QFile::exists(project->videoURL().toLocalFile())) {
    return completion(renderError(), 1.0);
  }
  // The clips' own order, so "clip1.m4a" is always the first cell's take.
  QList<QUrl> files;
  for (const auto& clip : project->sortedClips()) {
    const QUrl audio = clip->audioURL();
    // Clips that share a file give one entry, and numbering follows the distinct files: takes A,
    // B, A become clip1.m4a for A and clip2.m4a for B.
    if (!audio.isEmpty() && !files.contains(audio)) files << audio;
  }
  DispatchQueue::global().async([files, output, completion] {
    // The archive is written off the main thread, so each report is sent back to it.
    const auto report = [completion](std::optional<Error> error, double progress) {
      DispatchQueue::main().async([completion, error, progress] { completion(error, progress); });
    };
    QXZipArchiver zip;
    if (!zip.createZipFile(output.toLocalFile())) return report(renderError(), 1.0);
    for (qsizetype index = 0; index < files.size(); ++index) {
      const QString entry = QStringLiteral("clip%1.m4a").arg(index + 1);
      const bool last = index + 1 == files.size();
      // The archive is closed together with its last entry, before that entry is reported. With
      // three files the fractions are 1/3, 2/3 and 1, and 1 is sent only if closing worked as
      // well.
      if (!zip.addFileToZip(files[index].toLocalFile(), entry) || (last && !zip.closeZipFile())) {
        qCWarning(lcRender) << "The multitrack archive failed at" << entry;
        return report(renderError(), 1.0);
      }
      report(std::nullopt, double(index + 1) / double(files.size()));
    }
    // With no files the loop reports nothing, so the empty archive is closed here and the one
    // final call made.
    if (files.isEmpty()) report(zip.closeZipFile() ? std::nullopt : std::optional(renderError()), 1.0);
  });
}

void SBVocalyneRenderer::renderVideoToURL(const QUrl& output, const std::optional<QUrl>& source, const QUrl& audioData,
                                          const std::optional<platform::image::LazyImage>& watermark,
                                          PostCompletion completion) {
  if (!completion) return;
  renderVideoAtURL(
      output, watermark, source,
      [output, audioData, completion](const QImage& thumbnail, const std::optional<Error>& error, double progress) {
        // Scales the video's progress into its share: half of the video is reported as 0.3.
        if (progress < 1.0) return completion({}, std::nullopt, std::nullopt, std::nullopt, progress * videoStageShare);
        if (error) return completion({}, std::nullopt, std::nullopt, error, 1.0);
        // Fetched again because the working project may have been closed or replaced during the
        // export.
        const auto project = SBVocalyneAsset::workingVocalyneAsset();
        if (!project) return completion({}, std::nullopt, std::nullopt, renderError(), 1.0);
        project->generateVocalyneMedataAndAudioClipsToURL(audioData, [output, thumbnail, completion](
                                                                         const std::optional<QVariantMap>& metadata,
                                                                         double dataProgress) {
          // Continues from the video's share: half of the data gives 0.6 + 0.39 * 0.5 = 0.795.
          if (dataProgress < 1.0) {
            return completion({}, std::nullopt, std::nullopt, std::nullopt,
                              videoStageShare + audioDataStageShare * dataProgress);
          }
          if (!metadata) return completion({}, std::nullopt, std::nullopt, renderError(), 1.0);
          SBInputGainMeter::audioPowerLevelForFile(
              output, [thumbnail, metadata, completion](const std::optional<Error>& failure, float gain, float peak) {
                // By now the video and its metadata exist, so a failed measurement costs only the
                // levels and the package still counts as a success.
                if (failure) return completion(thumbnail, metadata, std::nullopt, std::nullopt, 1.0);
                const QVariantMap levels{{averageLevelKey, gain}, {peakLevelKey, peak}};
                completion(thumbnail, metadata, levels, std::nullopt, 1.0);
              });
        });
      });
}
