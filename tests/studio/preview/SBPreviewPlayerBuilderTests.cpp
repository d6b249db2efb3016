/*
 * Checks the audio entries SBPreviewPlayerBuilder makes for a project's clips and for a new take,
 * and how it loads a preview view with them. The fixture gives a take to the second of three clips
 * only, and hands the builder a factory whose view records the load call and completes at once.
 * The entry functions are static and are called directly with the clips; the creation path goes
 * through the factory, which leaves the new view in the fixture for the test to inspect. Because
 * loading completes inside the call, no test has to wait.
 */
#include "platform/media/MediaTimeCoding.h"
#include "studio/preview/SBPreviewPlayerBuilder.h"
#include "tests/studio/project/ProjectTestSupport.h"

namespace {

// A preview view that records what it was asked to load and completes at once.
class RecordingPreview final : public SBPreviewPlayerLoading {
 public:
  // Filled in by the fixture's factory, while the fields below are filled by the load calls.
  QRectF frame;
  QUrl video;
  QVariantList entries;
  platform::media::MediaTime start, resume;
  // Lets a test show that a view was created but never asked to load anything.
  int loads = 0;
  void loadVideo(const QUrl& url, const QVariantList& audio, bool, std::function<void()> completion) override {
    ++loads;
    video = url;
    entries = audio;
    completion();
  }
  // Keeps the two times apart: startTime is where the picture begins in the recorded file,
  // resumeTime is where the take begins in the project.
  void loadRecordedPreviewVideo(const QUrl& url, const platform::media::MediaTime& startTime,
                                const platform::media::MediaTime& resumeTime, const QVariantList& audio, bool,
                                std::function<void()> completion) override {
    ++loads;
    video = url;
    start = startTime;
    resume = resumeTime;
    entries = audio;
    completion();
  }
};

class PreviewPlayerBuilderTest : public projecttest::ProjectTest {
 protected:
  // Three clips; only the second has a take (and so a rendered file of its own).
  void SetUp() override {
    ProjectTest::SetUp();
    project = createProject(3);
    clips = project->sortedClips();
    ASSERT_EQ(clips.size(), 3);
    // The plain and the filtered files have different names, so a test can tell which of the two
    // an entry refers to.
    clips[1]->setAudioURL(QUrl::fromLocalFile(home.path() + "/take.m4a"));
    clips[1]->setFilteredAudioURL(QUrl::fromLocalFile(home.path() + "/take-filtered.m4a"));
    clips[1]->setVolume(0.7);
    clips[1]->setPan(-0.5);
  }

  // Each factory call replaces `view`, so after a creation call it holds the view that call made.
  // The factory captures the fixture, so the builder must not outlive the test.
  SBPreviewPlayerBuilder builder() {
    return SBPreviewPlayerBuilder(project, [this](const QRectF& frame) {
      view = std::make_shared<RecordingPreview>();
      view->frame = frame;
      return view;
    });
  }

  static QVariantMap entry(const QVariantList& entries, int index) { return entries.at(index).toMap(); }

  std::shared_ptr<SBVocalyneAsset> project;
  QList<std::shared_ptr<SBClipAsset>> clips;
  std::shared_ptr<RecordingPreview> view;
};

TEST_F(PreviewPlayerBuilderTest, LiveEffectsGoToTheFirstRecordedClipUnlessTheDeviceIsCapable) {
  struct Case {
    bool audioMix, capable;
    std::vector<bool> live;
  };
  // With the audio mix on, an ordinary device gives live effects only to clip 1, the recorded one,
  // and a capable device gives them to all three clips. With the mix off no clip gets them, even
  // on a capable device.
  for (const Case& c : {Case{true, false, {false, true, false}}, Case{true, true, {true, true, true}},
                        Case{false, true, {false, false, false}}}) {
    SCOPED_TRACE(::testing::Message() << "audio mix " << c.audioMix << ", capable " << c.capable);
    const QVariantList entries = SBPreviewPlayerBuilder::previewAudioEntries(clips, c.audioMix, c.capable);
    ASSERT_EQ(entries.size(), 3);
    for (int i = 0; i < 3; ++i) {
      const QVariantMap e = entry(entries, i);
      EXPECT_EQ(e.value("filter").toBool(), c.live[i]) << i;
      EXPECT_DOUBLE_EQ(e.value("volume").toDouble(), clips[i]->volume()) << i;
      // A live entry takes the stereo file and carries the settings needed to apply the effects
      // while playing. The others take the file that is already filtered, with the fixed type 4 in
      // place of the clip's own and no pan.
      if (c.live[i]) {
        EXPECT_EQ(e.value("url").toUrl(), clips[i]->stereoAudioURL()) << i;
        EXPECT_EQ(e.value("audioFilterType").toInt(), clips[i]->audioFilterType()) << i;
        EXPECT_TRUE(e.contains("pan") && e.contains("pitch") && e.contains("reverb") && e.contains("echo")) << i;
      } else {
        EXPECT_EQ(e.value("url").toUrl(), clips[i]->filteredAudioURL()) << i;
        EXPECT_EQ(e.value("audioFilterType").toInt(), 4) << i;
        EXPECT_FALSE(e.contains("pan")) << i;
      }
    }
  }
  // A missing key reads back as an empty QUrl, so the comparisons in the loop cannot tell it from
  // an empty url; the key itself has to be looked for.
  EXPECT_FALSE(entry(SBPreviewPlayerBuilder::previewAudioEntries(clips, true, false), 0).contains("url"))
      << "a clip with no file gives an entry without a url, keeping its place";
}

TEST_F(PreviewPlayerBuilderTest, WithoutAnyTakeTheFirstClipCountsAsRecorded) {
  // Only the plain audio URL is cleared. The filtered one is still set, so it is not what makes a
  // clip count as recorded.
  clips[1]->setAudioURL({});
  const QVariantList entries = SBPreviewPlayerBuilder::previewAudioEntries(clips, true, false);
  EXPECT_TRUE(entry(entries, 0).value("filter").toBool());
  EXPECT_FALSE(entry(entries, 1).value("filter").toBool());
}

TEST_F(PreviewPlayerBuilderTest, AConfirmationPutsTheNewTakeFirstAndTheCellsEarlierTakeNextWhenAppended) {
  const QUrl take = QUrl::fromLocalFile(home.path() + "/new.m4a");
  QVariantMap metadata{{"videoURL", QUrl::fromLocalFile(home.path() + "/new.mov")},
                       {"spotID", clips[1]->spotID()},
                       {"audioURL", take},
                       {"recordedAudioStartTime", 0.25},
                       {"startTime", 0.0}};
  // A take starting at 0 replaces the cell's earlier one: the three entries are the new take and
  // the two other clips. The new take plays at full volume, not at the 0.7 of its clip.
  QVariantList entries = SBPreviewPlayerBuilder::recordingAudioEntries(clips, metadata);
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(entry(entries, 0).value("recordingGrid").toInt(), 2);
  EXPECT_EQ(entry(entries, 0).value("url").toUrl(), take);
  EXPECT_DOUBLE_EQ(entry(entries, 0).value("volume").toDouble(), 1.0);
  EXPECT_EQ(entry(entries, 0).value("recordingSpotID").toString(), clips[1]->spotID());
  EXPECT_EQ(entry(entries, 0).value("recordedAudioStartTime").toDouble(), 0.25);
  for (const QVariant& other : entries) EXPECT_FALSE(other.toMap().contains("filter"));

  // A start after 0 means the take is appended, so the part before it still needs the cell's
  // earlier take. That adds a fourth entry, marked 1, between the new take (2) and the other clips
  // (0).
  metadata["startTime"] = 2.5;
  // The camera writes where the take starts in its file as a time value.
  metadata["recordedVideoStartTime"] = platform::media::dictionaryFromTime(platform::media::MediaTime(300, 600));
  entries = SBPreviewPlayerBuilder::recordingAudioEntries(clips, metadata);
  ASSERT_EQ(entries.size(), 4);
  std::vector<int> grids;
  for (const QVariant& e : entries) grids.push_back(e.toMap().value("recordingGrid").toInt());
  EXPECT_EQ(grids, (std::vector<int>{2, 1, 0, 0}));
  EXPECT_EQ(entry(entries, 1).value("url").toUrl(), clips[1]->filteredAudioURL());
  EXPECT_NEAR(entry(entries, 1).value("volume").toDouble(), 0.7, 1e-6);

  std::optional<platform::foundation::Error> error;
  builder().createPreviewPlayerWithRecordingMetadata(metadata, [&](auto, const auto& e) { error = e; });
  ASSERT_TRUE(view);
  EXPECT_FALSE(error.has_value());
  // The start time of 2.5 s is turned into nanoseconds: 2.5 * 1000000000 = 2500000000.
  EXPECT_EQ(view->resume, platform::media::MediaTime(2500000000, 1000000000));
  // 300 / 600 is 0.5 s, taken from the recorded video start and not from the audio start of 0.25
  // s.
  EXPECT_EQ(view->start, platform::media::MediaTime(300, 600)) << "the picture starts where the take starts";
  EXPECT_EQ(view->frame, QRectF(QPointF(0, 0), project->dimension()));
}

TEST_F(PreviewPlayerBuilderTest, NothingToPlayAnswersErrorMinusOneWithAnUnloadedView) {
  std::optional<platform::foundation::Error> error;
  std::shared_ptr<SBPreviewPlayerLoading> answered;
  // The metadata names a cell but no video or audio. The caller still receives the view the
  // factory made, along with the error, and must look at the error before using it.
  builder().createPreviewPlayerWithRecordingMetadata({{"spotID", clips[0]->spotID()}}, [&](auto v, const auto& e) {
    answered = v;
    error = e;
  });
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->domain, QStringLiteral("co.sonbrix.vocalyne"));
  EXPECT_EQ(error->code, -1);
  EXPECT_TRUE(error->userInfo.isEmpty());
  ASSERT_EQ(answered, view);
  EXPECT_EQ(view->loads, 0);
}

}  // namespace
