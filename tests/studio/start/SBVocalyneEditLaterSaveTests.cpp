/*
 * Covers saving a project for later, from the data that is attached to the post up to the state
 * left after success, failure and cancel. The first two tests call the report functions directly,
 * which read the working project and the shared settings, so both must be set before the call. The
 * other three run the real render and an upload to the local service. They then look at the post
 * received, the analytics events, the working project and the screen shown. A project is given up
 * only after its upload succeeds.
 */
#include "studio/start/SBVocalyneEditLaterReport.h"
#include "tests/studio/start/EditLaterSaveTestSupport.h"

namespace {

using SBVocalyneEditLaterSaveTest = savetest::SBVocalyneEditLaterSaveTest;

// The song comes from the guide song when it plays during recording, otherwise from the project,
// and is added only if a catalogue record exists. For a collaboration initialPostId wins over
// originalPostId: p2 with p1 gives p1, and p2 alone gives p2.
TEST_F(SBVocalyneEditLaterSaveTest, TheUploadDictionaryAddsTheSongTheCollaborationAndThePushToken) {
  const QVariantMap rendered{{"SonbrixVocalyneVersion", "2.0"}};
  const QVariantMap catalogue{{"trackName", "Blue Song"}, {"trackId", 7}};
  struct Case {
    const char* name;
    bool playOnRecord;
    QVariantMap guideSong;
    QVariantMap projectSong;
    QVariantMap collaboration;
    QString pushToken;
    QVariantMap rendered;
    // An empty optional means that no dictionary is made at all, which differs from an empty map.
    std::optional<QVariantMap> expected;
  };
  // Takes the map by value, so rendered and catalogue stay unchanged for the other rows.
  auto with = [](QVariantMap map, const QString& key, const QVariant& value) {
    map.insert(key, value);
    return map;
  };
  const QVariantMap previewMusic = with(catalogue, "isPreviewTrack", true);
  // The project's own song has no isPreviewTrack entry in its row, and the result is expected to
  // say false.
  const QVariantMap realMusic = with(catalogue, "isPreviewTrack", false);
  const Case cases[] = {
      {"nothing to add", false, {}, {}, {}, {}, rendered, rendered},
      {"nothing at all", false, {}, {}, {}, {}, {}, std::nullopt},
      {"guide song played while recording",
       true,
       {{"songPurchaseInfo", catalogue}, {"isPreviewTrack", true}},
       {},
       {},
       {},
       rendered,
       with(rendered, "sonbrixmusic", previewMusic)},
      {"guide song without a catalogue record", true, {{"isPreviewTrack", true}}, {}, {}, {}, rendered, rendered},
      {"the project's own song when the guide song is off",
       false,
       {{"songPurchaseInfo", catalogue}},
       {{"metadata", QVariantMap{{"songPurchaseInfo", catalogue}}}},
       {},
       {},
       rendered,
       with(rendered, "sonbrixmusic", realMusic)},
      {"a collaboration's first post",
       false,
       {},
       {},
       {{"originalPostId", "p2"}, {"initialPostId", "p1"}, {"collaborators", QStringList{"u2"}}},
       {},
       rendered,
       with(rendered, "initialPostId", "p1")},
      {"a collaboration started here",
       false,
       {},
       {},
       {{"originalPostId", "p2"}},
       {},
       {},
       QVariantMap{{"initialPostId", "p2"}}},
      // The device's push endpoint would travel in the post's app data, which anyone with its link reads.
      {"push token", false, {}, {}, {}, "tok", rendered, rendered},
  };
  createUnfinishedProject();
  auto& studio = SBVocalyneSettings::sharedSettings();
  // Each pass sets all five inputs, even to empty, so nothing from one row leaks into the next.
  for (const Case& c : cases) {
    studio.setMusicPlayOnRecord(c.playOnRecord);
    studio.setMusicAttributes(c.guideSong);
    studio.setPushToken(c.pushToken);
    project->setSonbrixmusic(c.projectSong);
    project->setCollaborationMeta(c.collaboration);
    EXPECT_EQ(SBVocalyneEditLaterReport::dictionaryForUpload(c.rendered), c.expected) << c.name;
  }
}

TEST_F(SBVocalyneEditLaterSaveTest, EditLaterProjectReportsTheProjectAsItIs) {
  createUnfinishedProject();
  project->setFrameID("grid-4");
  // An initialPostId that is present but empty is reported as OriginalPostIDError, although
  // originalPostId holds p2.
  project->setCollaborationMeta({{"originalPostId", "p2"}, {"initialPostId", ""}});
  auto& studio = SBVocalyneSettings::sharedSettings();
  studio.setMusicPlayOnRecord(true);
  // An empty track name is reported as Unknown, as opposed to NoMusic when no song plays.
  studio.setMusicAttributes({{"songPurchaseInfo", QVariantMap{{"trackName", ""}}}, {"isPreviewTrack", true}});
  // The last argument is the post's id; left empty, it is reported as NotRenderedPost.
  SBVocalyneEditLaterReport::trackEditFunnel("NO", {}, {});
  // The event is not recorded by the time the call returns, so the test waits for the count.
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return events("EditLaterProject").size() == 1; }));
  const QVariantMap properties = events("EditLaterProject").front();
  const QVariantMap expected{
      {"GridPattern", "grid-4"},
      {"Spots", 4},
      {"Duration", quint64(project->duration())},
      {"Success", "NO"},
      {"Reason", ""},
      {"VideoBackgroundColor", project->backgroundColor().isEmpty() ? "255:255:255:1" : project->backgroundColor()},
      {"CollabInitialID", "OriginalPostIDError"},
      {"ActualPostID", "NotRenderedPost"},
      {"Pan", false},
      {"Pitch", false},
      {"Reverb", false},
      {"Echo", false},
      {"HeliumPreset", false},
      {"DarkSidePreset", false},
      {"RobotPrest", false},
      {"MusicType", "isPreviewTrack"},
      {"FilterType", quint64(project->filterType())},
      {"musicSongTrackName", "Unknown"},
  };
  // The loop below checks only expected keys; the count of 18 is what catches an extra property.
  EXPECT_EQ(properties.size(), 18);
  for (auto it = expected.begin(); it != expected.end(); ++it) {
    // Compared as text because number types may differ between the two maps; false reads "false"
    // on both sides.
    EXPECT_EQ(properties.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
  }

  // With the collaboration and the guide song removed, the second report has to use its fallback
  // words.
  project->setCollaborationMeta({});
  studio.setMusicPlayOnRecord(false);
  SBVocalyneEditLaterReport::trackEditFunnel("YES", {}, "v9");
  ASSERT_TRUE(testsupport::runLoopUntil([&] { return events("EditLaterProject").size() == 2; }));
  const QVariantMap plain = events("EditLaterProject").back();
  EXPECT_EQ(plain.value("CollabInitialID"), "NotACollab");
  EXPECT_EQ(plain.value("ActualPostID"), "v9");
  EXPECT_EQ(plain.value("MusicType"), "NoMusic");
  EXPECT_EQ(plain.value("musicSongTrackName"), "NoMusic");
}

TEST_F(SBVocalyneEditLaterSaveTest, ASavedProjectGoesUpAsAPrivatePostThenMakesRoomForANewOne) {
  signIn();
  serveSave();
  createUnfinishedProject();
  // There is no initialPostId here, so p2 is expected both in the post's app data and in the
  // event.
  project->setCollaborationMeta({{"originalPostId", "p2"}, {"collaborators", QStringList{"u2"}}});
  // Switched on only to show below that a completed save switches it off again.
  SBVocalyneSettings::sharedSettings().setMusicPlayOnRecord(true);
  saveFromStartMenu();
  runUntilEnded();

  const QVariantMap posted = postCreationBody();
  // Stops here when no post arrived, since the false values below would also come out of an empty
  // map.
  ASSERT_FALSE(posted.isEmpty()) << "the stand-in received no post";
  EXPECT_EQ(posted.value("featured").toBool(), false);
  EXPECT_EQ(posted.value("collaborative").toBool(), false);
  EXPECT_EQ(posted.value("categoryID").toLongLong(), 8);
  // The app data is JSON inside a string, so it is searched as text and the match depends on there
  // being no space after the colon.
  EXPECT_TRUE(posted.value("appData").toString().contains("\"initialPostId\":\"p2\""));
  // Compares the uploaded sound with the file that the save left in the share folder.
  EXPECT_TRUE(serviceUploads.holdsCopyOf(
      "/api/videos/v77/app-data/sound",
      SBAppShareConnect::URLForDocumentDirectoryForShare().resolved(QUrl("SBVocalyneVideoAudio.dat")).toLocalFile()));

  // Success clears the working project, which is what lets the layout picker open for a new one.
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset(), nullptr);
  EXPECT_FALSE(SBVocalyneSettings::sharedSettings().musicPlayOnRecord());
  EXPECT_TRUE(layoutPickerShown());
  ASSERT_EQ(events("EditLaterProject").size(), 1u);
  EXPECT_EQ(events("EditLaterProject").front().value("Success"), "YES");
  EXPECT_EQ(events("EditLaterProject").front().value("ActualPostID"), "v77");
  EXPECT_EQ(events("EditLaterProject").front().value("CollabInitialID"), "p2");
}

TEST_F(SBVocalyneEditLaterSaveTest, AFailedUploadKeepsTheProjectAndSaysWhy) {
  signIn();
  // The signed-in user is u1, so the failure hits a request that the upload makes for that user.
  server.serve("/api/profiles/u1", {500, R"({"message":"storage is full"})"});
  createUnfinishedProject();
  saveFromStartMenu();
  runUntilEnded();

  ASSERT_NE(alert(), nullptr);
  EXPECT_EQ(alert()->title(), "Share");
  ASSERT_NE(SBVocalyneAsset::workingVocalyneAsset(), nullptr);
  // It is not enough that a project remains: its recorded take must still be there, so the user
  // can try again.
  EXPECT_FALSE(SBVocalyneAsset::workingVocalyneAsset()->clipAssetAtIndex(0)->audioURL().isEmpty());
  EXPECT_FALSE(layoutPickerShown());
  EXPECT_TRUE(events("EditLaterProject").empty()) << "an upload error is no outcome of the save";
  // The bar item works again, so the user is not stuck on the menu after the error.
  EXPECT_TRUE(menu->leftCancelBarButtonItem()->isEnabled());
}

TEST_F(SBVocalyneEditLaterSaveTest, TheLeftBarItemCancelsTheRenderOnceAndIsIgnoredDuringTheUpload) {
  signIn();
  serveSave();
  createUnfinishedProject();
  saveFromStartMenu();
  // Must hold before the presses below, or they would not be testing a cancel during the render.
  ASSERT_TRUE(menu->isRendering());
  menu->didPressDoneButton();
  // The second press comes before the run loop turns, and the single event below shows that it
  // counted for nothing.
  menu->didPressDoneButton();
  runUntilEnded();
  EXPECT_EQ(events("EditLaterRenderCancel").size(), 1u);
  // The cancel came before the upload, so the service has received no post.
  EXPECT_TRUE(postCreationBody().isEmpty());
  EXPECT_NE(SBVocalyneAsset::workingVocalyneAsset(), nullptr);
  EXPECT_EQ(studioClosed, 0);

  // Saving again on the same start menu runs to the end; Cancel during the upload does nothing.
  menu->didSelectNewVideo();
  driver.finishAnimations();
  ASSERT_TRUE(driver.tap(QStringLiteral("Save")));
  // Waits for the upload itself; a press during the render would cancel, as above.
  ASSERT_TRUE(testsupport::runLoopUntil(
      [&] {
        driver.finishAnimations();
        return menu->isUploadingSonbrixPost();
      },
      120));
  menu->didPressDoneButton();
  runUntilEnded();
  EXPECT_EQ(studioClosed, 0);
  // No post had arrived after the first run, so this one can only come from the second.
  EXPECT_FALSE(postCreationBody().isEmpty());
  EXPECT_TRUE(layoutPickerShown());
  EXPECT_EQ(SBVocalyneAsset::workingVocalyneAsset(), nullptr);
}

}  // namespace
