/*
 * Renders short takes through the offline effect export and checks the files, the progress reports
 * and the clean-up after failures. The fixture's record() starts a render and turns the run loop
 * until the report with progress 1 arrives; most tests then read the written file back and compare
 * it with the input. SBAudioEffectRender is also created directly, to count the stages a set of
 * metadata leads to. The same effects are run through the live tap as well, both to compare the
 * sound and to check that the shared tap count returns to 0.
 */
#include "platform/audio/DynamicsProcessorUnit.h"
#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/audio/TimePitchUnit.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/Asset.h"
#include "platform/media/AudioExportSession.h"
#include "studio/audio/SBAudioEffectRender.h"
#include "studio/audio/SBAudioExportMixer.h"
#include "studio/audio/SBAudioTapProcessor.h"
#include "tests/studio/audio/TapChain.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/RunLoop.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <csignal>

using testsupport::Signal;

namespace {

// Seven settings that come to six stages, the count LeavesOutStagesThatDoNothing expects; adding
// or neutralising an effect here changes that figure too. Pitch is left out and has tests of its
// own.
QVariantMap everyEffect() {
  return QVariantMap{
      {"volume", 0.9},
      {"pan", 0.3},
      {"reverb", 0.2},
      {"echo", 0.5},
      {"noiseGate", QVariantMap{{"threshold", 20},
                                {"headroom", 40},
                                {"expansionThreshold", -50},
                                {"expansionRatio", 2},
                                {"attackTime", 0.01},
                                {"releaseTime", 0.1}}},
      {"audioCompression", QVariantMap{{"threshold", -20}, {"ratio", 3}}},
      {"audioEQ",
       QVariantMap{{"masterGain", -1},
                   {"bands", QVariantList{QVariantMap{{"type", 2}, {"frequency", 1000}, {"gain", -6}, {"q", 1}},
                                          QVariantMap{{"type", 0}, {"frequency", 60}}}}}}};
}

// What is left after a render: the progress of all reports in order, but the metadata and error of
// the latest one, since each report overwrites them.
struct Report {
  std::vector<double> progress;
  std::optional<QVariantMap> metadata;
  std::optional<platform::foundation::Error> error;
  bool ended = false;
};

class SBAudioExportMixerTest : public testsupport::TemporaryHomeTest {
 protected:
  QString file(const QString& name) const { return QDir(home.path()).filePath(name); }

  // Renders `metadata` into `destination` and waits for the final report.
  Report record(QVariantMap metadata, const QString& source, const QString& destination) {
    metadata.insert("url", QUrl::fromLocalFile(source));
    // Shared with the callback, so a report that comes after the wait below has given up still
    // finds somewhere to write.
    auto report = std::make_shared<Report>();
    // The mixer is a temporary that is gone before the run loop turns, so the render has to carry
    // on without it.
    SBAudioExportMixer(metadata).recordAudioToURL(
        QUrl::fromLocalFile(destination), 128000,
        [report](const std::optional<QVariantMap>& result, const std::optional<platform::foundation::Error>& error,
                 double progress) {
          EXPECT_FALSE(report->ended) << "a report after the final one";
          report->progress.push_back(progress);
          report->metadata = result;
          report->error = error;
          // Progress 1 marks the final report, for success and failure alike. A render that sent 1
          // early would trip the check above on its next report.
          report->ended = progress >= 1;
        });
    EXPECT_TRUE(testsupport::runLoopUntil([&] { return report->ended; }));
    return *report;
  }
};

}  // namespace

TEST_F(SBAudioExportMixerTest, RenderedClipsKeepRateChannelsAndLength) {
  struct Clip {
    const char* name;
    double sampleRate;
    int channelCount;
    QVariantMap metadata;
  };
  const Clip clips[] = {
      {"mono 44.1 kHz, quieter", 44100, 1, QVariantMap{{"volume", 0.5}}},
      {"stereo 48 kHz, every effect", 48000, 2, everyEffect()},
      {"stereo 44.1 kHz, pitch down", 44100, 2, QVariantMap{{"volume", 1}, {"pitch", -0.2}}},
  };
  // The lengths are 1.7 s: 74970 frames at 44.1 kHz and 81600 at 48 kHz. The pitched clip has to
  // keep its length as well, so pitch may not be made by playing faster or slower.
  for (const Clip& clip : clips) {
    const QString source = file(QString("%1.caf").arg(clip.name));
    const QString destination = file(QString("%1 filtered.caf").arg(clip.name));
    const Signal input = testsupport::sine(330, 0.5, 1.7, clip.sampleRate, clip.channelCount);
    testsupport::writeAudioFile(source, input, clip.sampleRate);
    Report report = record(clip.metadata, source, destination);
    ASSERT_FALSE(report.error) << clip.name << ": " << report.error->description().toStdString();
    ASSERT_TRUE(report.metadata) << clip.name;
    // The returned metadata still points at the source; the caller already knows the destination
    // it asked for.
    EXPECT_EQ(report.metadata->value("url").toUrl().toLocalFile(), source);
    EXPECT_EQ(report.progress.back(), 1.0);
    // Everything before the final report stays at 0.99 or below, so 1 can't be mistaken for a
    // render that is still writing. Writing the bound as i + 1 < size() avoids an unsigned wrap on
    // an empty list.
    for (size_t i = 0; i + 1 < report.progress.size(); ++i) EXPECT_LE(report.progress[i], 0.99) << clip.name;

    testsupport::AudioFile output = testsupport::readAudioFile(destination);
    EXPECT_EQ(output.sampleRate, clip.sampleRate) << clip.name;
    EXPECT_EQ(output.signal.channels.size(), size_t(clip.channelCount)) << clip.name;
    EXPECT_EQ(output.signal.frames(), input.frames()) << clip.name;
    // Guards against a plain copy of the source, which would pass all the checks on rate, channels
    // and length.
    EXPECT_NE(output.signal.channels, input.channels) << clip.name;
  }
}

TEST_F(SBAudioExportMixerTest, PanAloneRendersThroughTheMixerOnly) {
  const QString source = file("take.caf");
  const Signal input = testsupport::noise(0.5, 0.5);
  testsupport::writeAudioFile(source, input, 48000);
  platform::foundation::Error error;
  // Created just to look at its stages; the destination is a name that nothing here renders to.
  auto render = SBAudioEffectRender::create(QVariantMap{{"pan", -1}}, source, file("unused.caf"), 0, &error);
  ASSERT_TRUE(render);
  ASSERT_EQ(render->stages().size(), 1u);
  EXPECT_TRUE(dynamic_cast<platform::audio::MultichannelMixerUnit*>(render->stages()[0].get()));

  Report report = record(QVariantMap{{"pan", -1}}, source, file("left.caf"));
  ASSERT_TRUE(report.metadata);
  testsupport::AudioFile output = testsupport::readAudioFile(file("left.caf"));
  // Compared exactly, not nearly: pan -1 must leave the left channel at unity gain, and writing
  // and reading the file must not alter a sample.
  EXPECT_EQ(output.signal.channels[0], input.channels[0]);
  EXPECT_EQ(testsupport::energy(output.signal.channels[1]), 0);
}

TEST_F(SBAudioExportMixerTest, LeavesOutStagesThatDoNothing) {
  const QString source = file("take.caf");
  testsupport::writeAudioFile(source, Signal(2, 100), 48000);
  struct Case {
    const char* name;
    QVariantMap metadata;
    size_t stages;
  };
  // Neutral settings must cost no stage. A pitch2400_ that is present decides even when it is 0;
  // were 0 taken as unset, the pitch of 0.25 beside it would add a stage. An empty equaliser still
  // counts as one, unlike a compressor with ratio 0.
  const Case cases[] = {
      {"nothing", QVariantMap(), 0},
      {"volume above 1", QVariantMap{{"volume", 1.4}}, 0},
      {"pitch2400_ 0 wins over pitch", QVariantMap{{"pitch2400_", 0}, {"pitch", 0.25}}, 0},
      {"compressor at 20 dB, ratio 1", QVariantMap{{"audioCompression", QVariantMap{{"threshold", 20}, {"ratio", 1}}}},
       0},
      {"compressor ratio 0", QVariantMap{{"audioCompression", QVariantMap{{"ratio", 0}}}}, 0},
      {"gate at -100", QVariantMap{{"noiseGate", QVariantMap{{"expansionThreshold", -100}}}}, 0},
      {"empty equaliser", QVariantMap{{"audioEQ", QVariantMap()}}, 1},
      {"compressor -10 dB, ratio 2", QVariantMap{{"audioCompression", QVariantMap{{"threshold", -10}, {"ratio", 2}}}},
       1},
      {"every effect", everyEffect(), 6},
  };
  for (const Case& c : cases) {
    platform::foundation::Error error;
    auto render = SBAudioEffectRender::create(c.metadata, source, file("unused.caf"), 0, &error);
    ASSERT_TRUE(render);
    EXPECT_EQ(render->stages().size(), c.stages) << c.name;
  }
  platform::foundation::Error error;
  // Index 7 is the compressor row with -10 dB and ratio 2, the row whose single stage is the
  // compressor. A row inserted above it would shift the index, and stages()[0] might then not
  // exist.
  auto compressed = SBAudioEffectRender::create(cases[7].metadata, source, file("unused.caf"), 0, &error);
  EXPECT_EQ(compressed->stages()[0]->parameter(platform::audio::DynamicsProcessorUnit::HeadRoom), 20);
}

TEST_F(SBAudioExportMixerTest, SoundsLikeTheLiveTap) {
  const QString source = file("take.caf");
  // The silence behind the noise brings the reverb and echo tails into the comparison, not just
  // the sound on top of them.
  const Signal input = testsupport::withSilenceAfter(testsupport::noise(0.4, 0.6), 0.4);
  testsupport::writeAudioFile(source, input, 48000);
  Report report = record(everyEffect(), source, file("offline.caf"));
  ASSERT_TRUE(report.metadata);
  const Signal offline = testsupport::readAudioFile(file("offline.caf")).signal;
  const Signal live = testsupport::throughProcessor(std::make_shared<SBAudioTapProcessor>(), everyEffect(), input);
  // Equal lengths come first because the loop below indexes both signals by the live one's frames.
  // Asserting inside the loop stops at the first differing sample instead of printing thousands.
  ASSERT_EQ(offline.frames(), live.frames());
  for (size_t c = 0; c < live.channels.size(); ++c)
    for (int i = 0; i < live.frames(); ++i)
      ASSERT_NEAR(offline.channels[c][i], live.channels[c][i], 1e-3) << "channel " << c << " frame " << i;
}

TEST_F(SBAudioExportMixerTest, UnreadableSourceFailsAtOnceAndLeavesNoFile) {
  QFile garbage(file("garbage.caf"));
  ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
  garbage.write(QByteArray(4096, 'x'));
  garbage.close();
  // Two ways to be unreadable: a path with no file, and a file that exists but holds 4096 equal
  // bytes instead of audio.
  for (const QString& source : {file("missing.caf"), file("garbage.caf")}) {
    QVariantMap metadata{{"url", QUrl::fromLocalFile(source)}};
    std::vector<double> reports;
    std::optional<platform::foundation::Error> failure;
    // The callback may hold references to the loop's locals because its one report is due before
    // this call returns; no run loop is turned here, so a later report would also leave `reports`
    // empty.
    SBAudioExportMixer(metadata).recordAudioToURL(QUrl::fromLocalFile(file("out.caf")), 0,
                                                  [&](const auto& result, const auto& error, double progress) {
                                                    EXPECT_FALSE(result);
                                                    failure = error;
                                                    reports.push_back(progress);
                                                  });
    EXPECT_EQ(reports, std::vector<double>{1.0});
    EXPECT_TRUE(failure);
    EXPECT_FALSE(QFile::exists(file("out.caf")));
  }
}

TEST_F(SBAudioExportMixerTest, FailedWriteReportsTheErrorAndLeavesNoPartialFile) {
  const QString source = file("long.caf");
  testsupport::writeAudioFile(source, testsupport::noise(0.5, 4), 48000);
  // A file size limit makes the disk refuse the render's writes part way through.
  std::signal(SIGXFSZ, SIG_IGN);
  // The limit holds for the whole process, so the source is written before it is set. SIGXFSZ is
  // ignored because its default action ends the process; with it ignored, the oversized write
  // returns an error that the render can report.
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  // 262144 bytes for 4 s at 48 kHz, 192000 frames, is less than 1.4 bytes a frame, so uncompressed
  // output of 16 bits or more overruns it part way. Only the soft limit is lowered: it can be
  // raised again up to the untouched hard limit.
  limited.rlim_cur = 256 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  Report report = record(QVariantMap{{"reverb", 0.5}}, source, file("filtered.caf"));
  // Restored ahead of the assertions, since a failing ASSERT returns at once and would leave the
  // limit on for the tests that follow.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(report.metadata);
  ASSERT_TRUE(report.error);
  EXPECT_GT(report.progress.size(), 1u) << "the render should fail part way, not at the start";
  EXPECT_EQ(report.progress.back(), 1.0);
  // The pattern also catches a leftover with the same stem and another ending, not just
  // filtered.caf itself.
  EXPECT_EQ(QDir(home.path()).entryList({"filtered*"}, QDir::Files), QStringList());
}

TEST_F(SBAudioExportMixerTest, TapRunsInsideTheAudioOnlyExport) {
  const QString source = file("take.caf");
  const Signal input = testsupport::noise(0.5, 0.5);
  testsupport::writeAudioFile(source, input, 48000);
  platform::foundation::Error error;
  auto asset = platform::media::Asset::open(source, &error);
  ASSERT_TRUE(asset);
  auto tracks = asset->tracksWithMediaType(platform::media::MediaType::Audio);
  ASSERT_EQ(tracks.size(), 1u);

  auto processor = std::make_shared<SBAudioTapProcessor>();
  platform::media::AudioMix mix;
  mix.inputParameters.push_back(*processor->audioMixInputParametersForTrack(&tracks[0], QVariantMap{{"pan", 1}}));
  auto session = platform::media::AudioExportSession::create(asset);
  session->setAudioMix(mix);
  session->setMixFormat(48000, 2);
  session->setOutputPath(file("mixed.caf"));
  std::atomic<bool> done = false;
  session->exportAsynchronously([&] { done = true; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return done.load(); }));
  ASSERT_EQ(session->status(), platform::media::AudioExportSession::Status::Completed)
      << session->error().description().toStdString();
  // `mix` is still in scope, so the finished export must have finalised the tap itself and not
  // left that to the mix's destruction.
  EXPECT_EQ(SBAudioTapProcessor::tapCounter(), 0);

  const Signal output = testsupport::readAudioFile(file("mixed.caf")).signal;
  ASSERT_EQ(output.frames(), input.frames());
  EXPECT_EQ(testsupport::energy(output.channels[0]), 0);
  // Pan 1 empties the left side and keeps the right at its own level: no boost makes up for the
  // lost channel.
  EXPECT_NEAR(testsupport::rmsDb(output.channels[1]), testsupport::rmsDb(input.channels[1]), 0.01);
}

// The camera waits for the live-tap count to reach 0: a player that lets its mix
// go without finalising, and an export that stops part way, must both get it there.
TEST_F(SBAudioExportMixerTest, DroppedMixAndAbortedExportBringTheTapCountToZero) {
  const QString source = file("take.caf");
  testsupport::writeAudioFile(source, testsupport::noise(0.5, 2), 48000);
  platform::foundation::Error error;
  auto asset = platform::media::Asset::open(source, &error);
  ASSERT_TRUE(asset);
  auto tracks = asset->tracksWithMediaType(platform::media::MediaType::Audio);
  ASSERT_EQ(tracks.size(), 1u);
  // Counts over both halves of the test, so it reads 1 after the dropped mix and 2 after the
  // cancelled export.
  std::atomic<int> posts = 0;
  auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBAudioTapProcessor::tapFinalizedNotification, nullptr, nullptr,
      [&](const platform::foundation::Notification&) { ++posts; });

  auto processor = std::make_shared<SBAudioTapProcessor>();
  {
    platform::media::AudioMix mix;
    mix.inputParameters.push_back(*processor->audioMixInputParametersForTrack(&tracks[0], QVariantMap{{"volume", 1}}));
    // The tap is started by hand, as a player would do, and is not stopped again. Leaving the
    // scope destroys the mix, and that alone has to take the count from 1 to 0 and post once,
    // while the processor lives on for the second half.
    mix.inputParameters[0].tap->init();
    mix.inputParameters[0].tap->prepare({48000, 2}, 512);
    EXPECT_EQ(SBAudioTapProcessor::tapCounter(), 1);
  }
  EXPECT_EQ(SBAudioTapProcessor::tapCounter(), 0);
  EXPECT_EQ(posts, 1);

  platform::media::AudioMix mix;
  mix.inputParameters.push_back(*processor->audioMixInputParametersForTrack(&tracks[0], QVariantMap{{"reverb", 1}}));
  auto session = platform::media::AudioExportSession::create(asset);
  session->setAudioMix(mix);
  session->setMixFormat(48000, 2);
  session->setOutputPath(file("mixed.caf"));
  // Cancelled before it starts, so the outcome doesn't hang on how far a running export got. The
  // completion handler must still be called, or the wait below runs out.
  session->cancelExport();
  std::atomic<bool> done = false;
  session->exportAsynchronously([&] { done = true; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return done.load(); }));
  EXPECT_EQ(session->status(), platform::media::AudioExportSession::Status::Cancelled);
  EXPECT_EQ(SBAudioTapProcessor::tapCounter(), 0);
  EXPECT_EQ(posts, 2);
}

namespace {

// The largest change between neighbouring samples of [from, to); a take is
// heard after silence, so its first sample steps from zero.
double largestStep(const std::vector<float>& samples, int from, int to) {
  // Needs at least one sample when `from` is 0. For {0.2, 0.5, 0.4} over [0, 3) the steps are 0.2
  // from silence, 0.3 and 0.1, so the result is 0.3.
  double largest = from == 0 ? std::abs(samples[0]) : 0.0;
  // Starting at 1 at the earliest keeps samples[i - 1] inside the vector. With a later `from`, the
  // first step is taken from the sample just before the range.
  for (int i = std::max(from, 1); i < to; ++i)
    largest = std::max(largest, double(std::abs(samples[i] - samples[i - 1])));
  return largest;
}

struct Alignment {
  int lag = 0;  // frames `b` lags `a`
  // The lowest value a normalised correlation can have, so the first better lag replaces it.
  double correlation = -1;
};

// The lag within ±`maxLag` frames at which `b` best matches `a` over [from, to).
Alignment bestAlignment(const std::vector<float>& a, const std::vector<float>& b, int from, int to, int maxLag) {
  Alignment best;
  // `b` is read from from - maxLag up to to + maxLag, and both must lie inside it. The cost is
  // window times lags: the 0.3 s window and ±0.15 s at 44.1 kHz make about 175 million steps a
  // call.
  for (int lag = -maxLag; lag <= maxLag; ++lag) {
    double ab = 0, aa = 0, bb = 0;
    for (int i = from; i < to; ++i) {
      ab += double(a[i]) * b[i + lag];
      aa += double(a[i]) * a[i];
      bb += double(b[i + lag]) * b[i + lag];
    }
    // Dividing by both energies keeps a louder stretch of `b` from winning on level alone. The
    // tiny term turns silence into a correlation of 0 instead of dividing by zero.
    const double correlation = ab / std::sqrt(aa * bb + 1e-30);
    // Strictly greater, so the smallest lag is kept among equals.
    if (correlation > best.correlation) best = {lag, correlation};
  }
  return best;
}

// 300 cents become a pitch2400_ of 0.125 and -1200 become -0.5.
QVariantMap pitchedBy(double cents) { return {{"volume", 1}, {"filter", true}, {"pitch2400_", cents / 2400}}; }

}  // namespace

// A tone pitched up or down starts as cleanly as it goes on, whether the take
// is rendered to a file or played through its live tap: no step in its first
// 50 ms above 1.5 times the largest of the steady tone.
TEST_F(SBAudioExportMixerTest, PitchedTakeStartsWithoutAClick) {
  constexpr double rate = 48000;
  const QString source = file("tone.caf");
  testsupport::writeAudioFile(source, testsupport::sine(440, 0.5, 1.5, rate), rate);
  for (double cents : {300.0, -1200.0}) {
    ASSERT_TRUE(record(pitchedBy(cents), source, file("pitched.caf")).metadata);
    const std::pair<const char*, Signal> paths[] = {
        {"offline", testsupport::readAudioFile(file("pitched.caf")).signal},
        {"live", testsupport::playedThroughTap(source, pitchedBy(cents), rate, 2)}};
    for (const auto& [path, output] : paths) {
      const std::vector<float>& heard = output.channels[0];
      ASSERT_EQ(int(heard.size()), int(1.5 * rate)) << path;
      // Measured on the output itself, so the limit follows the pitch. Up 300 cents, 440 Hz
      // becomes 523 Hz, whose largest step at amplitude 0.5 is about 0.034, and the first 2400
      // frames may step by 0.051; at 220 Hz the limit is near 0.022.
      const double steady = largestStep(heard, int(0.5 * rate), int(1.0 * rate));
      EXPECT_LE(largestStep(heard, 0, int(0.05 * rate)), 1.5 * steady) << path << " " << cents << " cents";
    }
  }
}

// The preview plays a pitched take where its rendered file has it, and the
// same: live and offline match best within a millisecond, almost exactly.
TEST_F(SBAudioExportMixerTest, PitchedTakePlaysLiveWhereItRendersOffline) {
  for (double rate : {44100.0, 48000.0}) {
    const QString source = file("take.caf");
    // Noise, because a tone would match equally well one period earlier or later, while noise has
    // one clear best lag.
    testsupport::writeAudioFile(source, testsupport::noise(0.3, 1.5, rate), rate);
    for (double cents : {300.0, -1200.0}) {
      ASSERT_TRUE(record(pitchedBy(cents), source, file("pitched.caf")).metadata);
      const Signal offline = testsupport::readAudioFile(file("pitched.caf")).signal;
      const Signal live = testsupport::playedThroughTap(source, pitchedBy(cents), rate, 2);
      ASSERT_EQ(live.frames(), offline.frames());
      // The search reaches 150 ms either way, far beyond the millisecond allowed, so a large delay
      // shows up as its real lag. The window from 0.3 to 0.6 s leaves room for that inside the 1.5
      // s take.
      const Alignment found =
          bestAlignment(offline.channels[0], live.channels[0], int(0.3 * rate), int(0.6 * rate), int(0.15 * rate));
      const std::string name = std::to_string(int(rate)) + " Hz, " + std::to_string(int(cents)) + " cents";
      // A millisecond is 44 frames at 44.1 kHz and 48 at 48 kHz.
      EXPECT_LE(std::abs(found.lag), int(0.001 * rate)) << name;
      EXPECT_GT(found.correlation, 0.99) << name;
    }
  }
}
