/*
 * Follows a project through its life as a stored object: created from a layout, edited, saved,
 * reopened and discarded, and also refused when its store or its values are unusable. A typical
 * test changes the project, calls settle() so that pending work such as saving runs, and then
 * calls relaunch() to get a newly loaded project, so what it checks has been through the store on
 * disk. The working project, the settings, the device's memory size and the store coordinator are
 * shared state, which makes the order of these calls matter. Questions about video go to a
 * VideoFiles object that the test fills in.
 */
#include "platform/foundation/StandardPaths.h"
#include "platform/media/Asset.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/StoreCoordinator.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/support/ResidentMemory.h"

#include <QImage>

using projecttest::classicGridWithCells;
using projecttest::exists;
using projecttest::ProjectTest;
using projecttest::VideoFiles;
using projecttest::writeFile;

namespace {

class SBVocalyneAssetTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    // The inspector is a static setting of the class, so it is installed for each test and taken
    // out again in TearDown.
    SBVocalyneAsset::setVideoInspector(videoFiles);
    // Starts without host hooks, so no user is signed in until a test installs one.
    SBHostServices::install({});
  }
  void TearDown() override {
    SBVocalyneAsset::setVideoInspector(nullptr);
    SBHostServices::install({});
    ProjectTest::TearDown();
  }
  // Keeps the order of the list, so a comparison checks the sorting as well as the contents.
  QStringList spotIDs(const QList<std::shared_ptr<SBClipAsset>>& clips) const {
    QStringList ids;
    for (const auto& clip : clips) ids << clip->spotID();
    return ids;
  }

  // The fixture shares ownership with the inspector slot, so a test can change tracks or pictures
  // after installation and read back which times were asked for.
  std::shared_ptr<VideoFiles> videoFiles = std::make_shared<VideoFiles>();
};

}  // namespace

TEST_F(SBVocalyneAssetTest, ANewProjectHasOneClipPerCellOfItsLayout) {
  // Set before the project is created, because the new project takes both its duration and its
  // original duration from this setting.
  SBVocalyneSettings::sharedSettings().setRecordingInterval(15);
  const QVariantMap grid = classicGridWithCells(4);
  auto project = createProject(4);
  EXPECT_EQ(project->frameID(), grid.value("identifier").toString());
  EXPECT_EQ(project->dimension(), QSizeF(1280, 1280));
  EXPECT_EQ(project->ratio(), 0);
  EXPECT_EQ(project->duration(), 15);
  EXPECT_EQ(project->originalDuration(), 15);
  EXPECT_TRUE(project->sonbrixURL().isEmpty());
  EXPECT_EQ(spotIDs(project->sortedClips()), (QStringList{"0", "1", "2", "3"}));
  // The expected frames come from the same factory and grid. The border of 10 has to match the one
  // the project lays its cells out with.
  const QList<QRectF> cells = SBFrameFactory(QSizeF(1280, 1280)).generateFrames(grid, 10);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(project->clipAssetAtIndex(i)->frame(), cells[i]) << i;
  EXPECT_TRUE(QFileInfo(project->projectURL().toLocalFile() + "/" + project->identifier() + ".sqlite").isFile());
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset(), project);
}

TEST_F(SBVocalyneAssetTest, AnEditedProjectReopensWithEveryField) {
  auto project = createProject(4);
  project->setSonbrixURL(QUrl("https://example.org/p/abc"));
  project->setFilterType(17);
  project->setFilterTypePerm(3);
  project->setBackgroundColor("stylePackDots");
  project->setSonbrixmusic({{"metadata", QVariantMap{{"isPreviewTrack", true}}}});
  project->setMetronomeBPM(96);
  project->setMetronomeSignature(3);
  project->setReplayGain(-6.5);
  project->setApplyReplayGain(true);
  project->setCollaborationMeta({{"originalPostId", "42"}});
  project->setGridFilledNotified(true);
  project->setDuration(45);
  const QUrl video = project->generateNewVideoURL();
  writeFile(video);
  project->setVideoURL(video);
  auto clip = project->clipAssetAtIndex(2);
  // No file is written for this take, so only its name and the clip's values are carried through
  // the store.
  clip->setAudioURL(clip->generateNewAudioURL());
  clip->setDuration(12.5);
  clip->setPan(-0.25);
  clip->setPitch(0.3);
  clip->setNoHeadphones(true);
  clip->setSonbrixID("alice");
  clip->setAudioCompressionRatio(3);
  clip->setAudioEQ({{"identifier", "Warm"}, {"bands", QVariantList{1.5, -2}}});
  // These values are copied before the relaunch, so the comparisons do not read them from the old
  // objects.
  const QString identifier = project->identifier();
  const QRectF cell = clip->frame();
  const QUrl take = clip->audioURL();
  // The edits have to reach the disk before the relaunch, which reads the project back from there.
  settle();

  auto reopened = relaunch();
  ASSERT_NE(reopened, nullptr);
  // A different object has to come back. Otherwise the checks below could pass on values that were
  // still in memory.
  ASSERT_NE(reopened, project);
  EXPECT_EQ(reopened->identifier(), identifier);
  // The scheme and host are not kept, so the address comes back as its path.
  EXPECT_EQ(reopened->sonbrixURL(), QUrl("/p/abc"));
  EXPECT_EQ(reopened->filterType(), 17u);
  EXPECT_TRUE(reopened->hasPermanentFilter());
  EXPECT_EQ(reopened->backgroundColor(), "stylePackDots");
  EXPECT_EQ(reopened->sonbrixmusic().value("metadata").toMap().value("isPreviewTrack"), QVariant(true));
  EXPECT_EQ(reopened->metronomeBPM(), 96);
  EXPECT_EQ(reopened->metronomeSignature(), 3);
  // -6.5 is exact in binary floating point and can be compared directly, unlike the pitch of 0.3
  // below.
  EXPECT_EQ(reopened->replayGain(), -6.5f);
  EXPECT_TRUE(reopened->applyReplayGain());
  EXPECT_EQ(reopened->collaborationMeta().value("originalPostId"), QVariant("42"));
  EXPECT_TRUE(reopened->gridFilledNotified());
  EXPECT_EQ(reopened->duration(), 45);
  EXPECT_EQ(reopened->videoURL(), video);
  EXPECT_EQ(reopened->dimension(), QSizeF(1280, 1280));
  ASSERT_EQ(reopened->clips().size(), 4);
  auto reopenedClip = reopened->clipAssetAtIndex(2);
  EXPECT_EQ(reopenedClip->frame(), cell);
  EXPECT_EQ(reopenedClip->audioURL(), take);
  EXPECT_EQ(reopenedClip->duration(), 12.5);
  EXPECT_EQ(reopenedClip->pan(), -0.25);
  EXPECT_FLOAT_EQ(reopenedClip->pitch(), 0.3f);
  EXPECT_TRUE(reopenedClip->noHeadphones());
  // The test did not set this flag itself. It follows from the edits and has to survive the
  // relaunch, so that the clip is still rendered later.
  EXPECT_TRUE(reopenedClip->audioChanged());
  EXPECT_EQ(reopenedClip->sonbrixID(), "alice");
  // The ratio was set through its own setter, yet it is stored as an entry of the compression map.
  EXPECT_EQ(reopenedClip->audioCompression(), (QVariantMap{{"ratio", 3.0}}));
  EXPECT_EQ(reopenedClip->audioEQ().value("bands").toList().at(0).toDouble(), 1.5);
  // Clip 2 holds the one take, so its 12.5 s is the recorded length, not the project's 45 s.
  EXPECT_EQ(reopened->recordedDuration(), 12.5);
}

// The limit lies between 1900 and 1901: with ratio 2, a memory of 1901 gives 1024 x 1280 and 1900
// still gives 768 x 960. No project may exist during the loop, since a working project's size
// takes precedence over the settings.
TEST_F(SBVocalyneAssetTest, ANewProjectIsSizedByRatioAndMemory) {
  const struct {
    int ratio;
    qint64 memory;
    QSizeF size;
  } cases[] = {
      {0, 4096, {1280, 1280}}, {0, 1900, {960, 960}},   {1, 4096, {1920, 1080}},
      {1, 1024, {1280, 720}},  {2, 1901, {1024, 1280}}, {2, 1900, {768, 960}},
  };
  for (const auto& c : cases) {
    SBVocalyneSettings::sharedSettings().setRatioType(c.ratio);
    QXDevice::deviceSingleton().setPhysicalMem(c.memory);
    EXPECT_EQ(SBVocalyneAsset::videoDimension(), c.size) << c.ratio << " " << c.memory;
  }
  // The last case is still in force, ratio 2 with a memory of 1900, which makes the project 768 x
  // 960.
  auto project = createProject(2);
  EXPECT_EQ(project->dimension(), QSizeF(768, 960));
  // Without a working project, ratio 0 at this memory would give 960 x 960, as the second case
  // shows.
  SBVocalyneSettings::sharedSettings().setRatioType(0);
  EXPECT_EQ(SBVocalyneAsset::videoDimension(), QSizeF(768, 960)) << "the working project's size holds";
}

TEST_F(SBVocalyneAssetTest, DurationsFallBackAndKeepTheFirstLength) {
  SBVocalyneSettings::sharedSettings().setRecordingInterval(15);
  auto project = createProject(2);
  project->setDuration(60);
  EXPECT_EQ(project->duration(), 60);
  EXPECT_EQ(project->originalDuration(), 15);
  // Zero counts as no duration, so the project reports 30, neither the 60 set before nor the 15 it
  // began with.
  project->setDuration(0);
  EXPECT_EQ(project->duration(), 30);
  EXPECT_EQ(project->recordedDuration(), 0);
  auto clip = project->clipAssetAtIndex(1);
  clip->setAudioURL(clip->generateNewAudioURL());
  // Writes an empty value under the stored key, bypassing the setter, to get a take whose length
  // is unknown. The project's own duration is zero at this point, so the take lasts the fallback
  // of 30.
  clip->setValue("duration_", QVariant());
  EXPECT_EQ(project->recordedDuration(), 30) << "a take of unknown length lasts the project";
}

TEST_F(SBVocalyneAssetTest, TheAspectClassIsTheNearestOfSquareWideAndPortrait) {
  auto project = createProject(2);
  // The last case is a wide recording with a quarter turn. Its transform maps (x, y) to (720 - y,
  // x), so 1280 x 720 is shown as 720 x 1280 and counts as portrait.
  const struct {
    QSizeF natural;
    QTransform transform;
    int expected;
  } cases[] = {
      {{1080, 1920}, {}, SBVocalyneAsset::AspectPortrait},
      {{1280, 720}, {}, SBVocalyneAsset::AspectWide},
      {{960, 960}, {}, SBVocalyneAsset::AspectSquare},
      {{1280, 720}, QTransform(0, 1, -1, 0, 720, 0), SBVocalyneAsset::AspectPortrait},
  };
  for (const auto& c : cases) {
    // A square track comes first in every case, so an answer taken from the first track would fail
    // for the wide and portrait ones.
    videoFiles->tracks = {{{640, 640}, {}}, {c.natural, c.transform}};
    EXPECT_EQ(project->aspectRatio(), c.expected) << c.natural.width() << "x" << c.natural.height();
  }
  videoFiles->tracks.clear();
  EXPECT_EQ(project->aspectRatio(), SBVocalyneAsset::AspectSquare) << "without video, the project's size";
}

TEST_F(SBVocalyneAssetTest, HighDefinitionNeedsAVideoThatHasIt) {
  // The two questions look at different things: is1080p goes by the project's size, canOutput1080p
  // by the composite video. A project of 1280 x 1280 passes the first and fails the second until
  // its video is large enough too.
  auto project = createProject(2);
  EXPECT_TRUE(project->is1080p());
  EXPECT_FALSE(project->canOutput1080p()) << "no composite video yet";
  const QUrl video = project->generateNewVideoURL();
  writeFile(video);
  project->setVideoURL(video);
  videoFiles->tracks = {{{960, 960}, {}}};
  EXPECT_FALSE(project->canOutput1080p());
  videoFiles->tracks = {{{1280, 1280}, {}}};
  EXPECT_TRUE(project->canOutput1080p());
  project->setDimension(QSizeF(960, 960));
  EXPECT_FALSE(project->is1080p());
}

TEST_F(SBVocalyneAssetTest, ClipsSortByCellNumber) {
  // Twelve cells are needed because sorting the IDs as text would put 10 and 11 before 2.
  auto project = createProject(12);
  EXPECT_EQ(spotIDs(project->sortedClips()),
            (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
  EXPECT_EQ(project->clipAssetAtIndex(10)->spotID(), "10");
  // An index past the last cell gives null, so callers have to check the result.
  EXPECT_EQ(project->clipAssetAtIndex(12), nullptr);
}

TEST_F(SBVocalyneAssetTest, CellsAreFoundByRectangleAndByPoint) {
  auto project = createProject(2);
  auto second = project->clipAssetAtIndex(1);
  const QRectF cell = second->frame();
  // The match tolerates small differences. A frame 5 % wider shares about 95 % of its area with
  // the cell and is accepted; one 20 % wider shares about 83 % and is refused. A frame without
  // area matches nothing, even at the cell's centre.
  const struct {
    const char* why;
    QRectF frame;
    std::shared_ptr<SBClipAsset> expected;
  } cases[] = {
      {"the cell itself", cell, second},
      {"5 % larger", QRectF(cell.x(), cell.y(), cell.width() * 1.05, cell.height()), second},
      {"20 % larger", QRectF(cell.x(), cell.y(), cell.width() * 1.2, cell.height()), nullptr},
      {"no area", QRectF(cell.center(), QSizeF(0, 0)), nullptr},
      {"outside", QRectF(5000, 5000, 10, 10), nullptr},
  };
  for (const auto& c : cases) EXPECT_EQ(project->clipAssetWithFrame(c.frame), c.expected) << c.why;

  // Point and view size are both scaled by a quarter, since the lookup converts between the view
  // and the project.
  const double viewScale = 0.25;
  const QPointF centre = cell.center() * viewScale;
  EXPECT_EQ(project->clipAssetAtPoint(centre, project->dimension() * viewScale), second);
  EXPECT_EQ(project->clipAssetAtPoint(QPointF(-1, -1), project->dimension() * viewScale), nullptr);

  // These rectangles are fractions of the project's size, so they fit a view of any size: a cell
  // at x = 640 in a width of 1280 would start at 0.5.
  const QList<QRectF> unit = project->gridRects();
  ASSERT_EQ(unit.size(), 2);
  EXPECT_DOUBLE_EQ(unit[1].x(), cell.x() / 1280);
  EXPECT_DOUBLE_EQ(unit[1].height(), cell.height() / 1280);
  const QList<QRectF> onlySecond = project->emptyGridRectsWithOnlyGridForClipAsset(second);
  // The other cell keeps its place in the list so that the indexes still match the cells, but it
  // becomes an empty rectangle at x = 2560, far outside the range from 0 to 1.
  EXPECT_EQ(onlySecond[0], QRectF(2560, 0, 0, 0));
  EXPECT_EQ(onlySecond[1], unit[1]);
  EXPECT_FALSE(project->isSingleGrid());
}

TEST_F(SBVocalyneAssetTest, AnInterruptedRecordingSurvivesARelaunch) {
  auto project = createProject(2);
  EXPECT_FALSE(project->hasUnfinishedRecording());
  const QUrl video = project->generateNewVideoURL();
  const QUrl audio = project->clipAssetAtIndex(0)->generateNewAudioURL();
  // The values deliberately differ in kind: a URL, a plain path, text, a rectangle, a transform
  // and an image. The image cannot be stored and has to be dropped without holding up the rest.
  project->setRecordingMetadata(QVariantMap{{"videoURL", video},
                                            {"audioURL", audio.toLocalFile()},
                                            {"spotID", "0"},
                                            {"recordingFrame", QRectF(0, 0, 620, 620)},
                                            {"transform", QVariant::fromValue(QTransform(0, 1, -1, 0, 0, 0))},
                                            {"preview", QImage(2, 2, QImage::Format_RGB32)}});
  settle();
  // If the image had made the save fail, the context would still report changes here.
  EXPECT_FALSE(SBAsset::managedObjectContext().hasChanges()) << "a value the store cannot keep is left out";

  auto reopened = relaunch();
  ASSERT_TRUE(reopened->hasUnfinishedRecording());
  const QVariantMap metadata = *reopened->recordingMetadata();
  EXPECT_EQ(metadata.value("videoURL").toUrl(), video);
  // The audio was handed over as a path and comes back as a URL.
  EXPECT_EQ(metadata.value("audioURL").toUrl(), audio);
  // videoFile belongs to the stored form, as the check on the raw value below shows: the store
  // keeps the file name, and recordingMetadata() turns it back into the full videoURL.
  EXPECT_FALSE(metadata.contains("videoFile"));
  EXPECT_FALSE(metadata.contains("preview"));
  EXPECT_EQ(metadata.value("recordingFrame").toRectF(), QRectF(0, 0, 620, 620));
  EXPECT_EQ(metadata.value("transform").value<QTransform>(), QTransform(0, 1, -1, 0, 0, 0));
  EXPECT_EQ(reopened->value("recordingMetadata").toMap().value("videoFile"), QVariant(video.fileName()));

  reopened->setRecordingMetadata(std::nullopt);
  EXPECT_FALSE(reopened->hasUnfinishedRecording());
}

TEST_F(SBVocalyneAssetTest, TheInterruptedTakeGetsThePosterOfItsFirstDecodableFrame) {
  auto project = createProject(2);
  // Starts with a filled value, so a callback that answers with nothing can be told from one that
  // did not run.
  std::optional<QVariantMap> answer = QVariantMap{{"unanswered", true}};
  project->getUnfinishedRecordingMetadata([&](const std::optional<QVariantMap>& m) { answer = m; });
  EXPECT_FALSE(answer) << "nothing pending answers at once";

  project->setRecordingMetadata(QVariantMap{{"videoURL", project->generateNewVideoURL()}});
  // The attempts at 0, 1/30 and 2/30 s fail and the one at 3/30 s succeeds, which gives four
  // requested times.
  videoFiles->undecodableFrames = 3;
  bool answered = false;
  project->getUnfinishedRecordingMetadata([&](const std::optional<QVariantMap>& m) {
    answer = m;
    answered = true;
  });
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return answered; }));
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->value(SBVocalyneAsset::posterImageKey).value<QImage>().isNull());
  // The times are compared exactly, so they have to be frame number divided by 30. Adding up 1/30
  // could differ in the last bit.
  EXPECT_EQ(videoFiles->askedTimes, (QList<double>{0, 1.0 / 30, 2.0 / 30, 3.0 / 30}));
}

TEST_F(SBVocalyneAssetTest, BackgroundDefaultsToOpaqueWhite) {
  auto project = createProject(2);
  project->setBackgroundColor(QString());
  EXPECT_EQ(project->backgroundColor(), "255:255:255:1.000000");
  project->setBackgroundColor("0:0:0:1.000000");
  EXPECT_EQ(project->backgroundColor(), "0:0:0:1.000000");
}

TEST_F(SBVocalyneAssetTest, TheCompositeVideoIsReplacedNeverLost) {
  auto project = createProject(2);
  const QUrl first = project->generateNewVideoURL();
  writeFile(first);
  project->setVideoURL(first);
  project->setVideoURL(first);
  EXPECT_TRUE(exists(first)) << "storing the same video again keeps it";
  const QUrl second = project->generateNewVideoURL();
  writeFile(second);
  // The old file may not go before the new name is saved. If the program stopped in between, the
  // store would still name the old video and the project would reopen without it.
  project->setVideoURL(second);
  EXPECT_EQ(project->videoURL(), second);
  EXPECT_TRUE(exists(first)) << "kept while the store on disk still names it";
  settle();
  EXPECT_FALSE(exists(first)) << "gone once the new name is saved";
}

TEST_F(SBVocalyneAssetTest, CollaborationDataNamesEveryoneWhoRecorded) {
  auto project = createProject(2);
  project->setCollaborationMeta({{"originalPostId", "7"}});
  EXPECT_FALSE(project->collaborationMeta().contains("collaborators")) << "signed out, nobody recorded";

  SBHostServices::install({.signedInUser = [] { return QStringLiteral("me"); }});
  auto first = project->clipAssetAtIndex(0);
  // The clip bears the name of alice and has new audio appended by the signed-in user, so both
  // count as collaborators.
  first->setSonbrixID("alice");
  first->setHasRecordingChanges(true);
  first->setHasAppendRecording(true);
  const QVariantMap meta = project->collaborationMeta();
  EXPECT_EQ(meta.value("originalPostId"), QVariant("7"));
  EXPECT_EQ(meta.value("collaborators").toStringList(), (QStringList{"alice", "me"}));
  // This clip was given no ID of its own and so takes that of the signed-in user.
  EXPECT_EQ(project->clipAssetAtIndex(1)->sonbrixID(), "me");
  // The list is put together when the data is read, so it follows later changes of the clips and
  // the user.
  EXPECT_FALSE(project->value("collaborationMeta").toMap().contains("collaborators")) << "the stored data is unchanged";
}

TEST_F(SBVocalyneAssetTest, DiscardingRemovesTheProjectItsStoreAndItsFolder) {
  auto project = createProject(2);
  const QString folder = project->projectURL().toLocalFile();
  ASSERT_TRUE(QFileInfo(folder).isDir());
  project->discard();
  // Checked before the run loop turns, so the folder, the store and the working project have to be
  // gone when discard() returns.
  EXPECT_FALSE(QFileInfo::exists(folder));
  EXPECT_TRUE(SBAsset::persistentStoreCoordinator().stores().isEmpty());
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset(), nullptr);
  // Pending work runs before the relaunch to show that no late save brings the project back.
  settle();
  EXPECT_EQ(relaunch(), nullptr);

  // The second half takes the other way, which needs no project object, and expects the same
  // result.
  createProject(2);
  SBVocalyneAsset::discardExistingProject();
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset(), nullptr);
  EXPECT_TRUE(SBAsset::URLForMediaProjects().isEmpty());
}

TEST_F(SBVocalyneAssetTest, ADamagedStoreIsReportedAndSkippedAtLaunch) {
  auto project = createProject(4);
  const QString store = project->projectURL().toLocalFile() + "/" + project->identifier() + ".sqlite";
  SBAsset::reloadManagedObjectContext();  // closes the store
  // Half of the file remains, so opening finds a store that is present but broken, not a missing
  // or empty one.
  QFile(store).resize(QFileInfo(store).size() / 2);

  QVariantMap reported;
  auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      SBAsset::storeErrorNotification, nullptr, nullptr,
      [&](const platform::foundation::Notification& n) { reported = n.userInfo; });
  // The run loop is not turned before the check, so loadMedia has to call its completion before it
  // returns, even when a store cannot be opened.
  bool completed = false;
  SBVocalyneAsset::loadMedia([&] { completed = true; });
  EXPECT_TRUE(completed);
  EXPECT_EQ(reported.value("operation"), QVariant("open"));
  EXPECT_TRUE(reported.value("error").toString().contains(store)) << reported.value("error").toString().toStdString();
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset(), nullptr);
  EXPECT_TRUE(QFileInfo::exists(store)) << "the damaged file is left for recovery";

  // A new project replaces the one that opened; the damaged one nobody was asked about stays.
  const QString replaced = createProject(2)->projectURL().toLocalFile();
  SBVocalyneAsset::discardExistingProject();
  EXPECT_FALSE(QFileInfo::exists(replaced));
  EXPECT_TRUE(QFileInfo::exists(store));
}

TEST_F(SBVocalyneAssetTest, AStoredProjectOfImpossibleSizeOpensWithAnErrorAndNothingIsAllocatedFromIt) {
  const struct {
    const char* name;
    QSizeF stored;
  } cases[] = {
      {"a tint image of 40 GB", {100000, 100000}}, {"past every integer", {1e20, 2}}, {"negative", {-720, 1280}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto project = createProject(4);
    // A clip frame beyond the integer range is stored as well, so the limits on clip values are
    // covered along with those on the project's size.
    project->clipAssetAtIndex(0)->setFrame(QRectF(1e20, 0, 2, 2));
    // The setter accepts the size and it reaches the store. The refusal happens where the value is
    // used, with a null image and a null frame, and again when the project is loaded.
    project->setDimension(c.stored);
    settle();
    const QString store = project->projectURL().toLocalFile() + "/" + project->identifier() + ".sqlite";
    // At four bytes per pixel, 100000 x 100000 would take 40 GB. Growth is limited to 64 MB, so a
    // picture filled at anything near that size would show.
    const qint64 before = testsupport::residentBytes();
    EXPECT_TRUE(project->colorTintImage().isNull());
    EXPECT_TRUE(project->clipAssetAtIndex(0)->frame().isNull());
    EXPECT_LT(testsupport::residentBytes() - before, 64 * 1024 * 1024);

    QVariantMap reported;
    auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
        SBAsset::storeErrorNotification, nullptr, nullptr,
        [&](const platform::foundation::Notification& n) { reported = n.userInfo; });
    // Gives up the test's own reference first, so the old project is not kept alive by it across
    // the relaunch.
    project.reset();
    EXPECT_EQ(relaunch(), nullptr);
    EXPECT_EQ(reported.value("operation"), QVariant("open"));
    EXPECT_TRUE(reported.value("error").toString().contains("impossible size"));
    EXPECT_TRUE(QFileInfo::exists(store)) << "the project is left as it was";
    SBVocalyneAsset::discardExistingProject();
  }
}

TEST_F(SBVocalyneAssetTest, AProjectThatCannotBeStoredIsNotCreated) {
  // A file where the project directory belongs.
  projecttest::writeFile(QUrl::fromLocalFile(platform::foundation::StandardPaths::applicationSupport() + "/Documents"));
  platform::foundation::Error error;
  EXPECT_EQ(SBVocalyneAsset::vocalyneAssetWithGrid(classicGridWithCells(2), &error), nullptr);
  EXPECT_FALSE(error.description().isEmpty());
  settle();
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset(), nullptr);
  // A failed creation may not leave half-built objects in the context, or a later save would try
  // to store them.
  EXPECT_FALSE(SBAsset::managedObjectContext().hasChanges());
}

TEST_F(SBVocalyneAssetTest, OnlyTheStudiosLayoutsMakeProjects) {
  platform::foundation::Error error;
  // The identifier has to name a known layout. Otherwise the result is null with an error that
  // says so, and no working project is left behind.
  EXPECT_EQ(SBVocalyneAsset::vocalyneAssetWithGrid({{"identifier", "../../etc/passwd"}}, &error), nullptr);
  EXPECT_TRUE(error.description().contains("not one of the studio's layouts"));
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset(), nullptr);
}

TEST_F(SBVocalyneAssetTest, MetronomeAndLoudnessKeysKeepEachOther) {
  auto project = createProject(2);
  EXPECT_EQ(project->metronomeBPM(), 0);
  EXPECT_FALSE(project->applyReplayGain());
  // The three values share one stored map, and the calls alternate between metronome and loudness,
  // so a setter that replaced the map instead of adding to it would lose a key. A QVariantMap
  // sorts its keys, so the expected order is alphabetical and not the order of the calls.
  project->setMetronomeBPM(120);
  project->setReplayPeak(0.9);
  project->setMetronomeSignature(4);
  EXPECT_EQ(project->metronomeMeta().keys(), (QStringList{"metronomeBPM", "metronomeSignature", "replayPeak"}));
  EXPECT_FLOAT_EQ(project->replayPeak(), 0.9f);
}

TEST_F(SBVocalyneAssetTest, TheBlackFillerMatchesTheProjectsShape) {
  auto project = createProject(2);
  // The filler is picked by the project's size, and the number in its name is the width: 1280, 960
  // or 768.
  const struct {
    QSizeF size;
    const char* name;
  } cases[] = {{{1280, 720}, "black1280.MP4"}, {{960, 960}, "black960.MP4"}, {{768, 960}, "black768.MP4"}};
  for (const auto& c : cases) {
    project->setDimension(c.size);
    const QUrl filler = project->blackVideo();
    EXPECT_EQ(filler.fileName(), c.name);
    // Opening the file shows that the name leads to a readable movie with exactly one video track.
    const auto asset = platform::media::Asset::open(filler.toLocalFile(), nullptr);
    ASSERT_TRUE(asset) << c.name;
    EXPECT_EQ(asset->tracksWithMediaType(platform::media::MediaType::Video).size(), 1u) << c.name;
  }
}
