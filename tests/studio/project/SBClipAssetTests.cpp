/*
 * Checks a clip's sound settings and follows its files as a take is recorded, replaced, erased,
 * reloaded and rendered in stereo. Setters change the record at once and, where the sound would
 * differ, mark the audio as changed. Replaced files stay until settle() lets the commit save their
 * successors' names, so the store on disk does not name a file that is gone. Where the stored form
 * matters, tests go past the accessors with value() and setValue().
 */
#include "platform/media/Asset.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/project/SBProjectFiles.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/FailingFolderSync.h"
#include "tests/support/FileSyncLog.h"
#include "tests/support/LogCapture.h"

#include <QDir>
#include <QImage>

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using projecttest::exists;
using projecttest::ProjectTest;
using projecttest::writeFile;

namespace {

class SBClipAssetTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    project = createProject(4);
    clip = project->sortedClips().first();
  }
  // Gives the clip a recorded take with its stereo render, effect render and poster on disk.
  void record() {
    // The clip gets its name for the take before the file exists, because the paths below,
    // stereoRender() included, are derived from audioURL(). One byte per file will do, as only
    // existence matters to the tests using this.
    clip->setAudioURL(clip->generateNewAudioURL());
    writeFile(clip->audioURL());
    writeFile(stereoRender());
    clip->setFilteredAudioURL(clip->generateNewCAFAudioURL());
    writeFile(clip->filteredAudioURL());
    QImage poster(8, 8, QImage::Format_ARGB32);
    poster.fill(Qt::red);
    // Unlike the files above, the poster is written by the setter itself, which also stores its
    // name.
    clip->setPosterImage(platform::image::Image(poster));
  }
  // The name of the render follows the current take: X.m4a gives XSTEREOv2_2.caf. After
  // setAudioURL() this answers for the new take, so a test that needs the old path has to keep it
  // beforehand.
  QUrl stereoRender() const {
    return QUrl::fromLocalFile(clip->audioURL().toLocalFile().replace(".m4a", "STEREOv2_2.caf"));
  }
  QString storedPoster() const { return clip->value("thumbnailURL_").toString(); }

  std::shared_ptr<SBVocalyneAsset> project;
  std::shared_ptr<SBClipAsset> clip;
};

}  // namespace

TEST_F(SBClipAssetTest, ANewClipHasNeutralSoundAndNoTake) {
  EXPECT_EQ(clip->volume(), 1);
  EXPECT_EQ(clip->pan(), 0);
  EXPECT_EQ(clip->pitch(), 0);
  EXPECT_EQ(clip->reverb(), 0);
  EXPECT_EQ(clip->echo(), 0);
  EXPECT_EQ(clip->duration(), 0);
  EXPECT_TRUE(clip->audioURL().isEmpty());
  EXPECT_TRUE(clip->filteredAudioURL().isEmpty());
  EXPECT_TRUE(clip->stereoAudioURL().isEmpty());
  EXPECT_FALSE(clip->audioChanged());
  // The two start differently: the collaboration data as an empty map, the sound processing as no
  // value at all.
  EXPECT_EQ(clip->value("collaborationMetadata_"), QVariant(QVariantMap()));
  EXPECT_FALSE(clip->value("dynamicProcessor_").isValid());
}

TEST_F(SBClipAssetTest, SoundSettersMarkTheAudioChangedOnlyWhenTheyChangeAnEffect) {
  // All cases run on one clip and values carry over, so their order matters: "same pan" needs the
  // untouched 0, and "pitch" counts as a change because 0.25 follows the 0.3 left by an earlier
  // case.
  const struct {
    const char* setting;
    std::function<void(SBClipAsset&)> change;
    bool marks;
  } cases[] = {
      {"volume", [](SBClipAsset& c) { c.setVolume(0.3); }, false},
      {"same pan", [](SBClipAsset& c) { c.setPan(0); }, false},
      {"same pitch", [](SBClipAsset& c) { c.setPitch(0); }, false},
      {"same pitch again",
       [](SBClipAsset& c) {
         // Sets a pitch other than the default and clears the mark, so that only the repeated call
         // is judged.
         c.setPitch(0.3);
         c.setAudioChanged(false);
         c.setPitch(0.3);
       },
       false},
      {"noise gate",
       [](SBClipAsset& c) {
         // Replacing the whole gate leaves the mark alone, while changing a single gate value
         // further down sets it. The whole compressor and equaliser do set it.
         c.setNoiseGate({{"threshold", 3}});
       },
       false},
      {"reading the gate", [](SBClipAsset& c) { c.noiseThreshold(); }, false},
      {"pan", [](SBClipAsset& c) { c.setPan(-0.5); }, true},
      {"pitch", [](SBClipAsset& c) { c.setPitch(0.25); }, true},
      {"reverb", [](SBClipAsset& c) { c.setReverb(0.2); }, true},
      {"echo", [](SBClipAsset& c) { c.setEcho(0.2); }, true},
      {"voice filter", [](SBClipAsset& c) { c.setAudioFilterType(3); }, true},
      {"gate value", [](SBClipAsset& c) { c.setNoiseExpansionThreshold(-40); }, true},
      {"compressor value", [](SBClipAsset& c) { c.setAudioCompressionAttackTime(0.1); }, true},
      {"compressor",
       [](SBClipAsset& c) {
         c.setAudioCompression({{"identifier", "Vocal"}});
       },
       true},
      {"equaliser",
       [](SBClipAsset& c) {
         c.setAudioEQ({{"identifier", "Bright"}});
       },
       true},
  };
  for (const auto& c : cases) {
    clip->setAudioChanged(false);
    c.change(*clip);
    EXPECT_EQ(clip->audioChanged(), c.marks) << c.setting;
  }
}

TEST_F(SBClipAssetTest, PitchReadsOlderProjectsAndStoresTheNewUnit) {
  // The older key counts in another unit: 1 there reads as 0.125 in the new one.
  clip->setValue("pitch_", 1);
  EXPECT_EQ(clip->pitch(), 0.125);
  clip->setPitch(0.5);
  EXPECT_EQ(clip->value("pitch2400_"), QVariant(0.5));
  // The old key is zeroed when the new one is written, so the pitch is not held twice.
  EXPECT_EQ(clip->value("pitch_"), QVariant(0.0));
  EXPECT_EQ(clip->pitch(), 0.5);

  // Voice filter 2 is turned into a pitch of -0.125. It replaces the 0.5 set before instead of
  // adding to it, and the type itself then reads 0.
  clip->setAudioFilterType(2);
  EXPECT_EQ(clip->pitch(), -0.125);
  EXPECT_EQ(clip->audioFilterType(), 0);
  EXPECT_TRUE(clip->hasCustomFilter());
}

TEST_F(SBClipAssetTest, AnEffectFileIsNeededForAnyEffectButNotForVolume) {
  clip->setVolume(0.2);
  EXPECT_FALSE(clip->needsAudioFilter());
  EXPECT_EQ(clip->dynamicProcessor().value("noiseGate").toMap().size(), 6) << "the default gate is stored";
  clip->setNoiseExpansionThreshold(-40);
  EXPECT_TRUE(clip->needsAudioFilter());
  // Back to the gate's default of -100, at which it no longer counts as an effect; the next check
  // therefore depends on the equaliser alone.
  clip->setNoiseExpansionThreshold(-100);
  clip->setAudioEQ({{"identifier", "Warm"}});
  EXPECT_TRUE(clip->needsAudioFilter());
  // Likewise clears the equaliser, leaving the pan as the only reason for an effect file.
  clip->setAudioEQ({});
  clip->setPan(0.1);
  EXPECT_TRUE(clip->needsAudioFilter());
}

TEST_F(SBClipAssetTest, TheNoiseGateStartsFromItsDefaults) {
  const QVariantMap gate = clip->noiseGate();
  EXPECT_EQ(gate, (QVariantMap{{"threshold", 20},
                               {"headroom", 40.0},
                               {"expansionThreshold", -100},
                               {"expansionRatio", 50.0},
                               {"attackTime", 0.05},
                               {"releaseTime", 0.05}}));
  EXPECT_FALSE(clip->audioChanged());
  // The master gain is not among the six stored defaults and reads as 0.
  EXPECT_EQ(clip->noiseMasterGain(), 0);
  EXPECT_EQ(clip->noiseHeadroom(), 40);
  clip->setNoiseAttackTime(0.2);
  EXPECT_FLOAT_EQ(clip->noiseAttackTime(), 0.2f);
  // A single value is written into the full set of defaults, so the other five entries survive.
  EXPECT_EQ(clip->noiseGate().size(), 6);
}

TEST_F(SBClipAssetTest, CompressorValuesStartFromAnEmptyDictionary) {
  clip->setAudioCompressionRatio(4);
  // Unlike the gate, the compressor has no stored defaults: only the value that was set appears,
  // and the missing threshold reads as 0.
  EXPECT_EQ(clip->audioCompression(), (QVariantMap{{"ratio", 4.0}}));
  EXPECT_EQ(clip->audioCompressionRatio(), 4);
  EXPECT_EQ(clip->audioCompressionThreshold(), 0);
}

TEST_F(SBClipAssetTest, PresetSelectionComparesIdentifiers) {
  const QVariantMap unnamed{{"ratio", 2}};
  const QVariantMap vocal{{"identifier", "Vocal"}};
  // With no compressor set, a preset without an identifier counts as the selected one, since
  // neither side has a name.
  EXPECT_TRUE(clip->isSelectedCompressionPreset(unnamed));
  EXPECT_FALSE(clip->isSelectedCompressionPreset(vocal));
  EXPECT_FALSE(clip->isSelectedEQPreset(vocal));
  // The equaliser differs here: without one set, not even an unnamed preset is selected.
  EXPECT_FALSE(clip->isSelectedEQPreset(unnamed));
  clip->setAudioCompression(vocal);
  clip->setAudioEQ(vocal);
  EXPECT_TRUE(clip->isSelectedCompressionPreset(vocal));
  EXPECT_FALSE(clip->isSelectedCompressionPreset(unnamed));
  EXPECT_TRUE(clip->isSelectedEQPreset(vocal));
}

TEST_F(SBClipAssetTest, AClassicCellOutlineIsItsRectangleGrownByFive) {
  clip->setFrame(QRectF(10, 10, 360, 640));
  // The outline is in the cell's own coordinates, so the frame's origin of (10, 10) drops out.
  // Five points on every side make 360 × 640 into 370 × 650, starting at (-5, -5).
  EXPECT_EQ(clip->framePath().boundingRect(), QRectF(-5, -5, 370, 650));
}

TEST_F(SBClipAssetTest, CollaboratorsFollowTheTakesOfEachUser) {
  clip->setSonbrixID("alice");
  EXPECT_EQ(clip->collaborators(), QStringList{"alice"});

  clip->updateCollaborators("bob");
  EXPECT_EQ(clip->collaborators(), QStringList{"alice"}) << "no recording changes, no update";

  clip->setHasRecordingChanges(true);
  // Bob added to Alice's take, so he joins the list and she remains its owner.
  clip->setHasAppendRecording(true);
  clip->updateCollaborators("bob");
  EXPECT_EQ(clip->collaborators(), (QStringList{"alice", "bob"}));
  EXPECT_EQ(clip->sonbrixID(), "alice");
  EXPECT_FALSE(clip->hasRecordingChanges());
  EXPECT_FALSE(clip->hasAppendRecording());

  // No append this time: Carol's recording replaces the take, so the list starts again with her.
  // This relies on the previous update having cleared the append mark.
  clip->setHasRecordingChanges(true);
  clip->updateCollaborators("carol");
  EXPECT_EQ(clip->collaborators(), QStringList{"carol"});
  EXPECT_EQ(clip->sonbrixID(), "carol");
}

TEST_F(SBClipAssetTest, OnlyTheTakesOwnerMayChangeItsEffects) {
  EXPECT_TRUE(clip->audioFilterAllowed()) << "a take from before sign-in";
  clip->setSonbrixID("alice");
  // The signed-in user is held by a process-wide object, which is why it is reset at the end of
  // the test.
  SBAppAnalytics::sharedInstance().setSonbrixID("bob");
  EXPECT_FALSE(clip->audioFilterAllowed());
  SBAppAnalytics::sharedInstance().setSonbrixID("alice");
  EXPECT_TRUE(clip->audioFilterAllowed());
  SBAppAnalytics::resetSharedInstance();
}

TEST_F(SBClipAssetTest, FilesAreKeptByNameInTheProjectFolder) {
  record();
  const QString folder = project->projectURL().toLocalFile();
  // The record holds a bare file name; the project folder is put in front when it is read.
  EXPECT_EQ(clip->audioURL().toLocalFile(), folder + "/" + clip->value("audioURL_").toString());
  EXPECT_TRUE(clip->value("audioURL_").toString().endsWith(".m4a"));
  EXPECT_EQ(clip->stereoAudioURL(), stereoRender());
  // The effect render serves as its own stereo version, so no second file is looked for.
  EXPECT_EQ(clip->filteredStereoAudioURL(), clip->filteredAudioURL());
  EXPECT_FALSE(clip->posterImage().isNull());

  // Both paths are kept now because audioURL() and stereoRender() will answer for the replacement
  // later.
  const QUrl raw = clip->audioURL();
  const QUrl rawRender = stereoRender();
  clip->setAudioURL(raw);
  EXPECT_TRUE(exists(raw)) << "storing the same take again keeps its file";

  const QUrl replacement = clip->generateNewAudioURL();
  writeFile(replacement);
  clip->setAudioURL(replacement);
  EXPECT_TRUE(exists(raw) && exists(rawRender)) << "kept while the store on disk still names them";
  settle();
  EXPECT_FALSE(exists(raw));
  EXPECT_FALSE(exists(rawRender));
  // Without a stereo render the clip falls back to the take itself.
  EXPECT_EQ(clip->stereoAudioURL(), replacement) << "no render of the new take yet";

  // Put into the record without the setter. Two levels up would lead out of the folder, and the
  // answer is empty rather than a shortened path.
  clip->setValue("audioURL_", "../../escape.m4a");
  EXPECT_TRUE(clip->audioURL().isEmpty()) << "a stored name never leaves the project folder";
}

TEST_F(SBClipAssetTest, ReplacingThePosterOrTheEffectRenderDeletesThePreviousFile) {
  record();
  const QUrl firstPoster = SBProjectFiles::fileURL(project->projectURL(), storedPoster());
  const QUrl firstRender = clip->filteredAudioURL();
  ASSERT_TRUE(exists(firstPoster));
  ASSERT_TRUE(exists(firstRender));

  QImage blue(8, 8, QImage::Format_ARGB32);
  blue.fill(Qt::blue);
  // Has to exist before the poster is written in order to see its sync.
  const testsupport::FileSyncLog syncs;
  clip->setPosterImage(platform::image::Image(blue));
  EXPECT_EQ(clip->posterImage().bitmap().pixelColor(4, 4), QColor(Qt::blue));
  EXPECT_TRUE(syncs.isOnDisk(SBProjectFiles::fileURL(project->projectURL(), storedPoster()).toLocalFile()))
      << "the new poster is on disk before a save can name it";

  const QUrl secondRender = clip->generateNewCAFAudioURL();
  writeFile(secondRender);
  clip->setFilteredAudioURL(secondRender);
  EXPECT_TRUE(exists(firstPoster) && exists(firstRender)) << "kept while the store on disk still names them";
  settle();
  EXPECT_FALSE(exists(firstPoster));
  EXPECT_FALSE(exists(firstRender));
  EXPECT_TRUE(exists(secondRender));
  clip->setFilteredAudioURL(secondRender);
  EXPECT_TRUE(exists(secondRender)) << "storing the same render again keeps its file";
}

// A disk that fails to sync the folder once the new poster is on disk and named: the
// poster is whole, so it replaces the previous one, the doubt about its name logged.
TEST_F(SBClipAssetTest, APosterWhoseFolderCannotBeSyncedStillReplacesThePreviousOne) {
  record();
  const QUrl firstPoster = SBProjectFiles::fileURL(project->projectURL(), storedPoster());
  QImage blue(8, 8, QImage::Format_ARGB32);
  blue.fill(Qt::blue);
  {
    // The failure is confined to this block, so the save that settle() runs later meets a disk
    // that works.
    const testsupport::LogCapture log;
    const testsupport::FailingFolderSync failing(EOPNOTSUPP);
    clip->setPosterImage(platform::image::Image(blue));
    // Proves that the sync really was tried and failed; otherwise the test could pass without
    // touching the case.
    EXPECT_GT(failing.failures(), 0);
    EXPECT_TRUE(log.logged(QStringLiteral("may not survive a power cut")));
  }
  const QString secondPoster = SBProjectFiles::fileURL(project->projectURL(), storedPoster()).toLocalFile();
  // Each poster gets a file name of its own, so writing the new one cannot damage the one the
  // saved store still names.
  ASSERT_NE(secondPoster, firstPoster.toLocalFile());
  EXPECT_EQ(QImage(secondPoster).pixelColor(4, 4), QColor(Qt::blue)) << "the file the store names";
  EXPECT_TRUE(QDir(project->projectURL().toLocalFile()).entryList({QStringLiteral("*.partial")}).isEmpty());
  settle();
  EXPECT_FALSE(exists(firstPoster));
  EXPECT_TRUE(QFileInfo::exists(secondPoster));
}

// A poster that cannot be written (here: a file-size limit far below the poster's
// size but above the project store's, as a full disk would) keeps the previous
// poster and its file. Runs in a child process, since the limit holds for the whole
// process.
TEST_F(SBClipAssetTest, APosterThatCannotBeWrittenKeepsThePreviousOne) {
  // In this style the child starts the test program afresh and runs only this test, instead of
  // continuing from a fork of a process that may have threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto replaceWithoutRoom = [this] {
    record();
    const QString before = storedPoster();
    const QStringList filesBefore = QDir(project->projectURL().toLocalFile()).entryList(QDir::Files);
    // Noise does not compress: several megabytes of PNG.
    QImage noise(1500, 1500, QImage::Format_RGB32);
    // A fixed seed gives the same picture on every run. The multiplication wraps at 32 bits, which
    // is well defined for unsigned numbers.
    std::uint32_t state = 1;
    for (int y = 0; y < noise.height(); ++y) {
      auto* row = reinterpret_cast<QRgb*>(noise.scanLine(y));
      for (int x = 0; x < noise.width(); ++x) row[x] = (state = state * 1664525u + 1013904223u) | 0xff000000u;
    }
    // By default this signal ends the process when a write passes the limit. Ignored, the write
    // fails with an error that the poster code can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlim_t unlimited = limit.rlim_cur;
    // 2 << 20 is 2 MiB, well below the size of the noise as PNG. Only the soft limit is lowered,
    // since a process may raise that again up to the hard one.
    limit.rlim_cur = 2 << 20;
    setrlimit(RLIMIT_FSIZE, &limit);
    clip->setPosterImage(platform::image::Image(noise));
    limit.rlim_cur = unlimited;
    setrlimit(RLIMIT_FSIZE, &limit);
    // Test expectations made in the child would not reach the parent, so each broken rule sets a
    // bit and the sum becomes the exit code: 6, for example, means that the old file is gone (2)
    // and the picture is no longer red (4).
    int faults = 0;
    if (storedPoster() != before) faults |= 1;
    if (!exists(SBProjectFiles::fileURL(project->projectURL(), before))) faults |= 2;
    if (clip->posterImage().bitmap().pixelColor(4, 4) != QColor(Qt::red)) faults |= 4;
    if (QDir(project->projectURL().toLocalFile()).entryList(QDir::Files) != filesBefore) faults |= 8;
    std::fprintf(stderr, "faults: %d\n", faults);
    // Ends the child at once with that code, running no destructors or exit handlers that might
    // change the outcome.
    std::_Exit(faults);
  };
  // Passes only if no bit was set and the child's error output holds this text, so the failed
  // write must also have been logged.
  EXPECT_EXIT(replaceWithoutRoom(), testing::ExitedWithCode(0), "could not be written");
}

TEST_F(SBClipAssetTest, ErasingATakeRemovesEveryFileOfIt) {
  record();
  // Collected before erasing, as the clip no longer gives these paths afterwards.
  const QList<QUrl> files{clip->audioURL(), stereoRender(), clip->filteredAudioURL(),
                          SBProjectFiles::fileURL(project->projectURL(), storedPoster())};
  clip->setPan(0.4);
  clip->setAudioEQ({{"identifier", "Warm"}});
  clip->setSonbrixID("alice");
  clip->setHasRecordingChanges(true);
  clip->eraseRecording();
  // The clip already reads as empty, but the store on disk still names the files until settle()
  // has saved it.
  for (const QUrl& file : files) EXPECT_TRUE(exists(file)) << "until the erased take is saved";
  settle();
  for (const QUrl& file : files) EXPECT_FALSE(exists(file)) << file.toLocalFile().toStdString();
  EXPECT_TRUE(clip->audioURL().isEmpty());
  EXPECT_TRUE(storedPoster().isEmpty());
  EXPECT_EQ(clip->pan(), 0);
  EXPECT_FALSE(clip->audioChanged());
  EXPECT_TRUE(clip->audioEQ().isEmpty());
  EXPECT_TRUE(clip->sonbrixID().isEmpty());
  EXPECT_TRUE(clip->collaborators().isEmpty());
  EXPECT_FALSE(clip->hasRecordingChanges());

  auto empty = project->sortedClips().last();
  // A clip that was never recorded can be erased too and simply stays empty.
  empty->eraseRecording();
  EXPECT_TRUE(empty->audioURL().isEmpty());
}

TEST_F(SBClipAssetTest, LoadingRepairsClipsThatNeedTheirEffectsRendered) {
  record();
  clip->setFilteredAudioURL({});
  clip->setPan(0.5);
  // Leaves a state that loading has to notice by itself: a pan that needs an effect render, no
  // such render, and no mark saying so.
  clip->setAudioChanged(false);
  auto older = project->sortedClips()[1];
  older->setAudioURL(older->generateNewAudioURL());
  // The render carries an older ending, STEREO.caf instead of STEREOv2_2.caf. Loading deletes it
  // and marks the clip as changed.
  const QUrl olderRender = QUrl::fromLocalFile(older->audioURL().toLocalFile().replace(".m4a", "STEREO.caf"));
  writeFile(olderRender);
  auto unowned = project->sortedClips()[2];
  unowned->setSonbrixID("dave");
  // An owner without collaboration data: loading has to build the list from the owner alone.
  unowned->setValue("collaborationMetadata_", QVariant());
  // relaunch() drops what is only in memory, so the prepared states have to be saved first.
  settle();

  auto reopened = relaunch()->sortedClips();
  EXPECT_TRUE(reopened[0]->audioChanged()) << "a panned take without its effect file";
  EXPECT_TRUE(reopened[1]->audioChanged());
  EXPECT_FALSE(exists(olderRender));
  EXPECT_EQ(reopened[2]->value("collaborationMetadata_").toMap().value("collaborators"),
            QVariant(QVariantList{"dave"}));
  // The untouched fourth clip shows that loading does not simply mark them all.
  EXPECT_FALSE(reopened[3]->audioChanged());
}

TEST_F(SBClipAssetTest, TheStereoRenderIsMadeOnlyWhenMissingOrAtAnotherRate) {
  std::vector<double> reports;
  const auto collect = [&](double progress) { reports.push_back(progress); };
  clip->validateAudioFile(collect);
  // Checked without running the loop: the report comes within the call.
  EXPECT_EQ(reports, std::vector<double>{1.0}) << "no take, nothing to convert";

  // The take below is at 48000 and the setting asks for 44100, so the rate of the render shows
  // which of the two was followed.
  SBVocalyneSettings::sharedSettings().setInputRecordFortyEightkHz(false);
  clip->setAudioURL(clip->generateNewAudioURL());
  platform::media::AudioWriterSettings m4a{platform::media::AudioFileType::M4A, platform::media::AudioCodec::AAC, 48000,
                                           1};
  testsupport::writeSineFile(clip->audioURL().toLocalFile(), m4a, 4800);

  reports.clear();
  clip->setPan(0);
  // Marked by hand although no effect is set, so that the conversion has something to correct:
  // once done, the mark equals the need for effects, here false.
  clip->setAudioChanged(true);
  clip->validateAudioFile(collect);
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return !reports.empty() && reports.back() == 1.0; }));
  EXPECT_TRUE(exists(stereoRender()));
  EXPECT_FALSE(clip->audioChanged()) << "marked with whether effects are needed";
  const auto render = platform::media::Asset::open(stereoRender().toLocalFile(), nullptr);
  ASSERT_TRUE(render);
  EXPECT_EQ(render->tracksWithMediaType(platform::media::MediaType::Audio).front().sampleRate, 44100);

  reports.clear();
  // The render now exists at the right rate, so the single report comes at once, with no
  // conversion to wait for.
  clip->validateAudioFile(collect);
  EXPECT_EQ(reports, std::vector<double>{1.0}) << "a render at the recording rate is kept";
}
