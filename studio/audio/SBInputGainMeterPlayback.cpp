// The input/output screen's monitor mix: the project's takes and the guide
// track, looping on the audio clock while the musician sets the monitor levels.

#include "platform/audio/AudioSession.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/media/Asset.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Composition.h"
#include "platform/media/Player.h"
#include "platform/media/PlayerItem.h"
#include "platform/media/PlayerLooper.h"
#include "studio/audio/Logging.h"
#include "studio/audio/SBAudioPanningFilter.h"
#include "studio/audio/SBAudioTapProcessor.h"
#include "studio/audio/SBInputGainMeter.h"
#include "studio/audio/SBInputMonitor.h"
#include "studio/audio/SBMetronomeMixer.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"

#include <QFileInfo>

#include <cmath>

using platform::foundation::DispatchQueue;
using platform::media::Asset;
using platform::media::AssetTrack;
using platform::media::AudioMixInputParameters;
using platform::media::Composition;
using platform::media::CompositionTrack;
using platform::media::MediaTime;
using platform::media::MediaTimeRange;
using platform::media::MediaType;

// A file's last audio track.
struct AudioSource {
  std::shared_ptr<Asset> asset;
  AssetTrack track;
};

// Everything opened on the background queue, handed to the main queue in one shared pointer so
// that building the mix has no files left to open.
struct SBInputGainMeter::MonitorMixSources {
  // Infinity means no limit: without a project, or when its video does not open, std::min in
  // buildMonitorMix keeps a clip's own length.
  MediaTime videoDuration = MediaTime::positiveInfinity();
  std::vector<std::pair<double, AudioSource>> clips;  // (clip volume, its stereo render)
  // The guide track comes from one of three places: the song, the ready-made loop file, or the
  // tick and tock pair laid out beat by beat. The others stay empty.
  std::optional<AudioSource> music, metronome, tick, tock;
};

namespace {

// None when the file does not open or has no sound.
std::optional<AudioSource> audioSource(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  const auto asset = Asset::open(path, nullptr);
  if (!asset) return std::nullopt;
  const auto tracks = asset->tracksWithMediaType(MediaType::Audio);
  if (tracks.empty()) return std::nullopt;
  return AudioSource{asset, tracks.back()};
}

// One built-in speaker among the route's outputs is enough; startMonitorMix then mutes the
// microphone and does not start the mix.
bool inputGainMeterPlaybackSpeakerOutput() {
  const auto outputs = platform::audio::AudioSession::sharedInstance().currentRoute().outputs;
  return std::any_of(outputs.begin(), outputs.end(), [](const platform::audio::AudioPortDescription& port) {
    return port.portType == platform::audio::AudioPortType::BuiltInSpeaker;
  });
}

bool songPlaysOnRecord() {
  return SBVocalyneSettings::sharedSettings().musicPlayOnRecord() &&
         !SBVocalyneSettings::sharedSettings().musicSongURL().isEmpty();
}

// A monitor tap reduced to volume and pan, with its row's settings as metadata.
std::shared_ptr<SBAudioTapProcessor> monitorTap(double volume, qint64 pan) {
  auto tap = std::make_shared<SBAudioTapProcessor>();
  tap->setAudioFilter(std::make_shared<SBAudioPanningFilter>());
  tap->setMetadata({{QStringLiteral("volume"), volume}, {QStringLiteral("pan"), pan}});
  return tap;
}

// A composition track is described to the tap by its id and media type alone. The volume given
// here is set on the mix parameters, apart from the volume the tap carries in its metadata, so a
// clip's project level and the monitor row's level are kept as two values.
AudioMixInputParameters parametersFor(SBAudioTapProcessor& tap, const CompositionTrack& track, double volume) {
  AssetTrack described;
  described.trackId = track.trackID();
  described.mediaType = MediaType::Audio;
  AudioMixInputParameters parameters = *tap.audioMixInputParametersForTrack(&described);
  parameters.volume = volume;
  return parameters;
}

}  // namespace

// Works in three steps: settings and project are read on the calling thread, files are opened on a
// global queue, and the mix is built and started on the main queue. A file that does not open is
// left out without an error, and completion gets an empty QVariant either way.
void SBInputGainMeter::loadPlaybackAudioWithCompletionHandler(std::function<void(const QVariant&)> completion) {
  const auto hook = SBHostServices::hooks().monitorMixProject;
  const auto project = hook ? hook() : std::nullopt;
  const bool song = songPlaysOnRecord();
  // A preview track is not loaded, yet it still counts as the song, so the mix then has no guide
  // track at all rather than falling back to the metronome.
  const bool previewSong =
      SBVocalyneSettings::sharedSettings().musicAttributes().value(QStringLiteral("isPreviewTrack")).toBool();
  const bool metronome = !song && SBVocalyneSettings::sharedSettings().metronomePlayOnRecord();
  const QString songPath = SBVocalyneSettings::sharedSettings().musicSongURL().toLocalFile();
  const QString loopPath = SBVocalyneSettings::sharedSettings().metronomeAudioURL().toLocalFile();
  // The main-queue block tests this before it touches a member; if the meter is gone by then, the
  // loaded sources are dropped and completion is not called.
  const std::weak_ptr<int> alive = lifetime_;

  DispatchQueue::global().async([=, this] {
    auto loaded = std::make_shared<MonitorMixSources>();
    if (project) {
      if (const auto video = Asset::open(project->videoURL.toLocalFile(), nullptr))
        loaded->videoDuration = video->duration();
      for (const auto& clip : project->clips) {
        if (clip.volume <= 0 || clip.url.isEmpty()) continue;
        if (auto source = audioSource(clip.url.toLocalFile())) loaded->clips.emplace_back(clip.volume, *source);
      }
    }
    if (song && !previewSong) loaded->music = audioSource(songPath);
    if (metronome) {
      if (QFileInfo::exists(loopPath)) {
        loaded->metronome = audioSource(loopPath);
      } else {
        loaded->tick = audioSource(SBMetronomeMixer::urlForTick().toLocalFile());
        loaded->tock = audioSource(SBMetronomeMixer::urlForTock().toLocalFile());
      }
    }
    DispatchQueue::main().async([this, alive, loaded, completion] {
      if (alive.expired()) return;
      // Order matters: buildMonitorMix reads monitorSources_ and creates player_, which
      // startMonitorMix plays.
      monitorSources_ = loaded;
      buildMonitorMix();
      startMonitorMix();
      if (completion) DispatchQueue::main().async([completion] { completion(QVariant()); });
    });
  });
}

void SBInputGainMeter::buildMonitorMix() {
  auto composition = std::make_shared<Composition>();
  std::vector<AudioMixInputParameters> parameters;
  for (const auto& [volume, source] : monitorSources_->clips) {
    const auto track = composition->addMutableTrack(MediaType::Audio);
    // A 12 s take under a 10 s video gives 10 s, so the takes do not lengthen the loop past the
    // video.
    const MediaTime length = std::min(source.track.timeRange.duration, monitorSources_->videoDuration);
    track->insertTimeRange({source.track.timeRange.start, length}, *source.asset, source.track, MediaTime::zero(),
                           nullptr);
    auto tap = monitorTap(SBVocalyneSettings::sharedSettings().audioMonitorRecordedClipVolume(),
                          SBVocalyneSettings::sharedSettings().audioMonitorRecordedClipPan());
    parameters.push_back(parametersFor(*tap, *track, volume));
    monitorTaps_.push_back(std::move(tap));
  }
  addBackgroundMusic(*composition, parameters);

  auto mix = std::make_shared<platform::media::AudioMix>();
  mix->inputParameters = std::move(parameters);
  const auto item = platform::media::PlayerItem::create(composition);
  item->setAudioMix(std::move(mix));
  player_ = platform::media::Player::create();
  looper_ = platform::media::PlayerLooper::create(player_, item);
  if (const auto output = platform::media::AudioOutput::defaultOutput()) player_->setMasterClock(output->clock());
  player_->seekToTime(MediaTime::zero());
}

void SBInputGainMeter::startMonitorMix() {
  setMultiplier(SBVocalyneSettings::sharedSettings().audioInputMultiplier());
  setMetronomeVolume(SBVocalyneSettings::sharedSettings().audioMonitorMetronomeVolume());
  setVideoClipVolume(SBVocalyneSettings::sharedSettings().audioMonitorRecordedClipVolume());
  setInputPan(static_cast<int>(SBVocalyneSettings::sharedSettings().audioInputPan()));
  setMetronomePan(static_cast<int>(SBVocalyneSettings::sharedSettings().audioMonitorMetronomePan()));
  setVideoClipPan(static_cast<int>(SBVocalyneSettings::sharedSettings().audioMonitorRecordedClipPan()));
  if (inputGainMeterPlaybackSpeakerOutput()) {
    // The stream still runs with the monitor off, so render can go on measuring the microphone's
    // peak while the output is silent.
    inputMonitor_->setupAndStartMonitor(false);
    return;
  }
  inputMonitor_->setupAndStartMonitor(SBVocalyneSettings::sharedSettings().inputMonitorOn());
  player_->play();
}

// Adds at most one guide track, the song or the metronome. Settings are read afresh, so the
// sources they call for may be absent; then nothing is added.
void SBInputGainMeter::addBackgroundMusic(Composition& composition, std::vector<AudioMixInputParameters>& parameters) {
  if (!monitorSources_) return;
  const double interval = SBVocalyneSettings::sharedSettings().recordingInterval();
  // Called only once a track is certain, so monitorTaps_ gets no tap without one. The song and the
  // metronome share metronomeTap_ and the metronome row's volume and pan.
  const auto guideTap = [this] {
    metronomeTap_ = monitorTap(SBVocalyneSettings::sharedSettings().audioMonitorMetronomeVolume(),
                               SBVocalyneSettings::sharedSettings().audioMonitorMetronomePan());
    monitorTaps_.push_back(metronomeTap_);
    return metronomeTap_;
  };

  if (songPlaysOnRecord()) {
    const auto& music = monitorSources_->music;
    if (!music) return;
    const MediaTime start =
        MediaTime::withSeconds(SBVocalyneSettings::sharedSettings().musicStartTime(), MediaTime::nanosecondScale);
    // With a start time of 30 s, an interval of 15 s and a song ending at 40 s, the range is 30 to
    // 40 s. A start at or past the song's end leaves nothing to insert.
    const MediaTime end =
        std::min(music->track.timeRange.end(),
                 MediaTime::withSeconds(SBVocalyneSettings::sharedSettings().musicStartTime() + interval,
                                        MediaTime::nanosecondScale));
    if (end <= start) return;
    const auto track = composition.addMutableTrack(MediaType::Audio);
    track->insertTimeRange({start, end - start}, *music->asset, music->track, MediaTime::zero(), nullptr);
    parameters.push_back(parametersFor(*guideTap(), *track, SBVocalyneSettings::sharedSettings().musicVolume()));
    return;
  }
  if (!SBVocalyneSettings::sharedSettings().metronomePlayOnRecord()) return;

  std::shared_ptr<CompositionTrack> track;
  if (const auto& loop = monitorSources_->metronome) {
    const double loopSeconds = loop->track.timeRange.duration.seconds();
    if (!(loopSeconds > 0)) return;  // no copy count for an empty loop
    track = composition.addMutableTrack(MediaType::Audio);
    // An interval of 100 s over a 60 s loop needs ceil(1.67) = 2 copies. Each goes in at the
    // track's current end, and the last is not cut to the interval.
    const int copies = static_cast<int>(std::ceil(interval / loopSeconds));
    for (int copy = 0; copy < copies; ++copy)
      track->insertTimeRange(loop->track.timeRange, *loop->asset, loop->track, track->duration(), nullptr);
  } else if (monitorSources_->tick && monitorSources_->tock) {
    const qint64 bpm = SBVocalyneSettings::sharedSettings().metronomeBPM();
    // A tempo of 0 would divide by zero below, and the do loop would lay one bar even for an
    // interval of 0.
    if (bpm <= 0 || !(interval > 0)) return;
    const double beat = 60.0 / double(bpm);
    // At least 1, because only the inner loop advances t; with no beats in a bar the outer loop
    // would never end.
    const int beatsPerBar =
        static_cast<int>(std::max<qint64>(SBVocalyneSettings::sharedSettings().metronomeSignature(), 1));
    track = composition.addMutableTrack(MediaType::Audio);
    // Each click is cut to its beat, so a long click never pushes the next one late.
    const auto place = [&](const AudioSource& click, double at) {
      const MediaTime length =
          std::min(click.track.timeRange.duration, MediaTime::withSeconds(beat, MediaTime::nanosecondScale));
      track->insertTimeRange({click.track.timeRange.start, length}, *click.asset, click.track,
                             MediaTime::withSeconds(at, MediaTime::nanosecondScale), nullptr);
    };
    double t = 0;
    // The interval is tested only after a full bar, so the guide track ends with a whole bar. At
    // 120 BPM in 4, a 15 s interval gets 8 bars of 2 s, 16 s in all.
    do {
      for (int i = 0; i < beatsPerBar; ++i, t += beat)
        place(i == 0 ? *monitorSources_->tick : *monitorSources_->tock, t);
    } while (t < interval);
  }
  if (!track) return;
  auto tap = guideTap();
  tap->setIsMetronome(true);
  parameters.push_back(parametersFor(*tap, *track, 1.0));
}
