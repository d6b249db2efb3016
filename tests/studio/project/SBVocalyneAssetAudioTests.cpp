/*
 * Exercises the audio side of a project with files on disk: clips get a synthetic tone as their
 * take, the project renders what changed, and the results are read back and measured. The fixture
 * installs a render hook that passes the work to SBAudioExportMixer, so the tests turn the run
 * loop until the completions have arrived. Two more tests ask which effects a project uses and
 * convert a metronome loop to a new sample rate. Hooks and settings are reached through shared
 * objects, so whatever a test installs there outlives its own scope unless it is undone.
 */
#include "platform/foundation/StandardPaths.h"
#include "studio/audio/SBAudioExportMixer.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/CompletionLog.h"

#include <QDir>

using projecttest::ProjectTest;

namespace {

class ProjectAudioTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    SBHostServices::Hooks hooks;
    hooks.clipAudioRenderer = [](const QVariantMap& item, const QUrl& destination, int bitRate,
                                 SBHostServices::AudioRenderCompletion completion) {
      // The mixer is a temporary that ends with this statement, so work that outlasts the call
      // cannot depend on the object. The completion is moved along with the call and is the way
      // the project learns the outcome.
      SBAudioExportMixer(item).recordAudioToURL(destination, bitRate, std::move(completion));
    };
    SBHostServices::install(hooks);
  }
  void TearDown() override {
    // An empty set of hooks replaces the renderer before the base fixture is torn down, so a later
    // test does not inherit it.
    SBHostServices::install({});
    ProjectTest::TearDown();
  }

  // Half a second of a 440 Hz tone as the clip's take.
  void record(const std::shared_ptr<SBClipAsset>& clip, double sampleRate = 44100) {
    // The file is written before the clip gets its URL, so the clip points at existing audio from
    // the start. The third argument of sine is the length in seconds.
    const QUrl audio = QUrl::fromLocalFile(clip->generateNewCAFAudioURL().toLocalFile());
    testsupport::writeAudioFile(audio.toLocalFile(), testsupport::sine(440, 0.5, 0.5, sampleRate), sampleRate);
    clip->setAudioURL(audio);
  }
};

}  // namespace

TEST_F(ProjectAudioTest, WithNothingChangedApplyingAudioChangesEndsAtOnce) {
  auto project = createProject(4);
  QList<double> reports;
  // The run loop is not turned between this call and the check, so the single report of 1.0 has to
  // arrive before the call returns.
  project->applyAudioChangesWithCompletion([&](double p) { reports << p; });
  EXPECT_EQ(reports, QList<double>({1.0}));
}

TEST_F(ProjectAudioTest, ChangedClipsAreRenderedAndAFailedOrEmptyOneIsCountedWithoutStoppingTheRest) {
  auto project = createProject(4);
  const auto clips = project->sortedClips();
  record(clips[0]);
  const QUrl garbage = clips[1]->generateNewAudioURL();
  projecttest::writeFile(garbage, "not audio at all");
  clips[1]->setAudioURL(garbage);
  record(clips[2]);
  for (const auto& clip : clips) clip->setPan(-1);  // hard left: the right channel must fall silent

  // The log is captured by value, so its copies have to share one list for the reports added in
  // the callback to be seen here.
  const testsupport::CompletionLog<double> reported;
  project->applyAudioChangesWithCompletion([reported](double p) { reported.add(p); });
  ASSERT_TRUE(testsupport::runLoopUntil([reported] { return reported.size() > 0 && reported.last() == 1.0; },
                                        testsupport::patientWaitSeconds));
  // The wait above ends at the first 1.0. This extra time lets a surplus report arrive, which the
  // count of exactly one would then catch.
  testsupport::runLoopFor(0.2);
  const std::vector<double> values = reported.values();
  const QList<double> reports(values.begin(), values.end());
  for (qsizetype i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i], reports[i - 1]) << "report " << i;
  EXPECT_EQ(reports.count(1.0), 1);
  EXPECT_EQ(reports.last(), 1.0);
  // The range leaves out the closing 1.0. If that were the single report, the range would be
  // empty, max_element would return its end, which is the 1.0 itself, and the check would fail. So
  // the test also demands progress before the finish.
  EXPECT_LE(*std::max_element(reports.begin(), reports.end() - 1), 0.99);

  for (const int rendered : {0, 2}) {
    SCOPED_TRACE(rendered);
    EXPECT_FALSE(clips[rendered]->audioChanged());
    const QString file = clips[rendered]->filteredAudioURL().toLocalFile();
    // A clip without a render returns its raw take as the filtered one, as clip 1 does below, so
    // different paths show that a new file was made.
    ASSERT_NE(file, clips[rendered]->audioURL().toLocalFile());
    const testsupport::AudioFile audio = testsupport::readAudioFile(file);
    ASSERT_EQ(audio.signal.channels.size(), 2u);
    EXPECT_NEAR(audio.signal.frames() / audio.sampleRate, 0.5, 0.05);
    EXPECT_NEAR(testsupport::measuredFrequency(audio.signal.channels[0], audio.sampleRate, 2000, 20000), 440, 2);
    // Silence is judged as a level 30 dB below the left channel, about 3 % of its amplitude, so
    // the right channel need not hold exact zeros.
    EXPECT_LT(testsupport::rmsDb(audio.signal.channels[1], 2000, 20000),
              testsupport::rmsDb(audio.signal.channels[0], 2000, 20000) - 30);
  }
  EXPECT_TRUE(clips[1]->audioChanged()) << "a failed render stays pending for the next pass";
  EXPECT_EQ(clips[1]->filteredAudioURL(), clips[1]->audioURL());
  EXPECT_TRUE(clips[3]->audioChanged()) << "a cell without a take has nothing to render";
}

TEST_F(ProjectAudioTest, EffectQueriesLookForTheFirstClipThatUsesTheEffect) {
  auto project = createProject(2);
  const auto clip = project->sortedClips().first();
  // The answer numbers in the cases below are positions in this list, so both must change
  // together. No case switches on the last entry, which therefore stays false throughout.
  const auto answers = [&project] {
    return QList<bool>{project->usesPanningAudioEffect(),
                       project->usesPitchAudioEffect(),
                       project->usesEchoAudioEffect(),
                       project->usesReverbhAudioEffect(),
                       project->usedAudioEQ(),
                       project->usedNoiseGate(),
                       project->usedProcessorEQ(),
                       project->usesChipmunkAudioEffect()};
  };
  EXPECT_EQ(answers(), QList<bool>(8, false));
  const struct {
    const char* name;
    std::function<void()> change;
    int answer;
  } cases[] = {
      {"pan", [&] { clip->setPan(0.2); }, 0},
      {"pitch", [&] { clip->setPitch(0.1); }, 1},
      {"echo", [&] { clip->setEcho(0.3); }, 2},
      {"reverb", [&] { clip->setReverb(0.3); }, 3},
      {"equaliser",
       [&] {
         clip->setAudioEQ({{"identifier", "Bright"}});
       },
       4},
      {"noise gate above -100", [&] { clip->setNoiseExpansionThreshold(-99); }, 5},
      {"compressor",
       [&] {
         clip->setAudioCompression({{"ratio", 3}});
       },
       6},
  };
  for (const auto& c : cases) {
    // One clip serves all cases and has to be clean before each. Nothing else here undoes pan,
    // pitch, echo and reverb, so the all-false check also shows that eraseRecording clears them.
    clip->eraseRecording();
    clip->setAudioEQ({});
    clip->setAudioCompression({});
    clip->setNoiseExpansionThreshold(-100);
    EXPECT_EQ(answers(), QList<bool>(8, false)) << "a gate at exactly -100 is off; before " << c.name;
    c.change();
    QList<bool> expected(8, false);
    expected[c.answer] = true;
    EXPECT_EQ(answers(), expected) << c.name;
  }
}

TEST_F(ProjectAudioTest, ASampleRateChangeConvertsTheLoopInPlaceAndValidatesTheClips) {
  auto project = createProject(2);
  record(project->sortedClips().first());
  SBVocalyneSettings& settings = SBVocalyneSettings::sharedSettings();
  const QString folder = platform::foundation::StandardPaths::documents();
  const QString loop = folder + "/SBMetronomeAudioBeat.caf";
  testsupport::writeAudioFile(loop, testsupport::sine(1000, 0.5, 1.0, 44100), 44100);
  settings.setMetronomeAudioURL(QUrl::fromLocalFile(loop));
  // This song does not exist on disk, and the conversion still has to reach its completion.
  settings.setMusicSongURL(QUrl::fromLocalFile(folder + "/no such song.m4a"));
  // Makes 48 kHz the target, while the loop and the take were written at 44.1 kHz.
  settings.setInputRecordFortyEightkHz(true);

  int completions = 0;
  SBVocalyneAsset::adjustAudioToSampleRateChange([&] { ++completions; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return completions > 0; }));
  testsupport::runLoopFor(0.2);
  EXPECT_EQ(completions, 1);
  const testsupport::AudioFile converted = testsupport::readAudioFile(loop);
  EXPECT_EQ(converted.sampleRate, 48000);
  // One second has to stay one second at 1000 Hz. Samples merely relabelled as 48 kHz would last
  // 44100 / 48000 = 0.92 s and sound at about 1088 Hz.
  EXPECT_NEAR(converted.signal.frames() / converted.sampleRate, 1.0, 0.01);
  EXPECT_NEAR(testsupport::measuredFrequency(converted.signal.channels[0], 48000, 4800, 40000), 1000, 5);
  // The converted loop is the sole file in the folder, so the conversion left no temporary file
  // behind.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"SBMetronomeAudioBeat.caf"}));
  const QUrl stereo = project->sortedClips().first()->stereoAudioURL();
  EXPECT_EQ(testsupport::readAudioFile(stereo.toLocalFile()).sampleRate, 48000) << "the clips follow the new rate";

  // At the target rate already: nothing is converted.
  const QDateTime written = QFileInfo(loop).lastModified();
  // The completion has to come here too, or a caller waiting for it would hang. The unchanged
  // modification time shows that the loop was not rewritten.
  SBVocalyneAsset::adjustAudioToSampleRateChange([&] { ++completions; });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return completions > 1; }));
  EXPECT_EQ(QFileInfo(loop).lastModified(), written);
}
