/*
 * Sends share reports through the tracker and reads them back from the analytics log, so what is
 * checked is the event as it leaves the app. A tracker gets two callbacks, one for the share
 * context and one for the composition view; project, song and share count are not passed in, and
 * it takes them from the working project and the shared settings. Tests therefore change that
 * shared state first and report afterwards. The fixture resets analytics and host services around
 * each test, since both outlive a single test.
 */
#include "platform/foundation/StandardPaths.h"
#include "platform/services/AnalyticsClient.h"
#include "studio/common/SBAppAnalytics.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/editor/SBShareFunnelTracker.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/overlays/SBWatermark.h"
#include "tests/studio/project/ProjectTestSupport.h"
#include "tests/support/AnalyticsLog.h"

#include <QDir>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using Context = SBShareFunnelTracker::ShareContext;

class SBShareFunnelTrackerTests : public projecttest::ProjectTest {
 protected:
  // The base class prepares the project environment first; analytics is then reset and its records
  // cleared, so that an event left by an earlier test is not taken for this one's.
  void SetUp() override {
    ProjectTest::SetUp();
    SBAppAnalytics::resetSharedInstance();
    platform::services::AnalyticsClient::sharedInstance().clearRecords();
  }
  void TearDown() override {
    SBAppAnalytics::resetSharedInstance();
    // One test installs a signed-in user; empty services keep that user out of the tests that
    // follow.
    SBHostServices::install({});
    ProjectTest::TearDown();
  }

  // The context is copied into its callback, but the view is looked up through `this` at each
  // call. A tracker made before showCompositionView() thus sees the view later, gets null until
  // then, and must not outlive the fixture.
  SBShareFunnelTracker tracker(Context context = Context::localDevice()) const {
    return SBShareFunnelTracker([context] { return context; }, [this] { return view.get(); });
  }
  // The properties of the last "SharedProject" event, as written to the analytics log.
  static QJsonObject lastEvent() {
    // An empty object stands for "nothing logged", so expectations fail on values instead of
    // reading past the end of a list.
    const auto events = testsupport::loggedAnalyticsEvents("SharedProject");
    return events.isEmpty() ? QJsonObject() : events.last();
  }
  static QJsonObject reportOf(const SBShareFunnelTracker& tracker, const QString& success = "YES",
                              const QString& error = QString()) {
    // The event is read back straight after sending; anything else sending "SharedProject" in
    // between would be returned instead.
    tracker.trackShareFunnelWithDestination("CAMERAROLL", success, error);
    return lastEvent();
  }
  void showCompositionView() {
    view = std::make_shared<SBVocalyneVideoView>();
    view->setupFrameWithDictionary(projecttest::classicGridWithCells(4));
  }
  static SBVocalyneSettings& settings() { return SBVocalyneSettings::sharedSettings(); }

  std::shared_ptr<SBVocalyneVideoView> view;
};

TEST_F(SBShareFunnelTrackerTests, EachScreenReportsItsOwnShareContext) {
  createProject(4);
  struct Case {
    const char* screen;
    Context context;
    bool loggedIn;
    QString collabSend;
    QString shareOptionMode;
    QString actualPostID;  // null: absent
  };
  // The order matters: the context is made while a user is signed in and the services are emptied
  // before any report. Its event must still say LoggedIn, which shows that soundPanel() notes the
  // sign-in when it is called, not when the report is sent.
  SBHostServices::install({.signedInUser = [] { return QStringLiteral("user-1"); }});
  const Context signedInPanel = Context::soundPanel();
  SBHostServices::install({});
  const Case cases[] = {
      {"editor or sign-in screen", Context::localDevice(), false, "NO", "localDeviceOnly", {}},
      {"sound panel, signed in", signedInPanel, true, "NO", "localDeviceOnly", {}},
      {"sound panel, signed out", Context::soundPanel(), false, "NO", "localDeviceOnly", {}},
      {"grid sending a collaboration", Context::shareGrid(true, 2, "post-7"), true, "YES", "Collab", "post-7"},
      {"grid, private, nothing uploaded", Context::shareGrid(false, 1, ""), true, "NO", "Private", "NotRenderedPost"},
      {"grid, public", Context::shareGrid(false, 0, "post-9"), true, "NO", "Public", "post-9"},
  };
  for (const Case& c : cases) {
    const QJsonObject event = reportOf(tracker(c.context));
    EXPECT_EQ(event["LoggedIn"].toBool(), c.loggedIn) << c.screen;
    EXPECT_EQ(event["CollabSend"].toString(), c.collabSend) << c.screen;
    EXPECT_EQ(event["shareOptionMode"].toString(), c.shareOptionMode) << c.screen;
    EXPECT_EQ(event["ActualPostID"].toString(), c.actualPostID) << c.screen;
    // A missing key reads as a null string, and QString treats null and empty as equal, so the
    // comparison above can't tell an absent ID from a blank one. The grid without an upload must
    // send "NotRenderedPost", not leave the key out.
    EXPECT_EQ(event.contains("ActualPostID"), !c.actualPostID.isNull()) << c.screen;
    // The exact size catches a property added or lost anywhere in the event: 30 without a post ID,
    // 31 with it. Adding a property to the tracker means changing these numbers and the one in the
    // test without clips.
    EXPECT_EQ(event.size(), c.actualPostID.isNull() ? 30 : 31) << c.screen;
  }
}

TEST_F(SBShareFunnelTrackerTests, OnlyASuccessCountsAsStartedAndOnlyTrackShareCountStoresIt) {
  createProject(4);
  settings().setSharedProjectCount(4);
  const auto editor = tracker();

  // A failure reports the stored count as it is, 4; a success reports one more, 5, as if this
  // share were already counted.
  EXPECT_EQ(reportOf(editor, "NO")["StartedCount"].toInt(), 4);
  EXPECT_EQ(reportOf(editor, QString())["StartedCount"].toInt(), 4) << "a missing outcome counts as a failure";
  const QJsonObject success = reportOf(editor, "YES");
  EXPECT_EQ(success["StartedCount"].toInt(), 5);
  EXPECT_EQ(success["Success"].toString(), "YES");
  EXPECT_EQ(testsupport::loggedUserProperties().last()["projectsShared"].toInt(), 5);
  // If reporting stored the count too, a share followed by trackShareCount() would be counted
  // twice.
  EXPECT_EQ(settings().sharedProjectCount(), 4u) << "reporting leaves the stored count alone";

  // Stores 5, which has to survive the restart. The same tracker then reports 5 + 1 = 6, so it
  // reads the stored count at each report and keeps no copy.
  SBShareFunnelTracker::trackShareCount();
  home.simulateRestart();
  EXPECT_EQ(SBVocalyneSettings::sharedSettings().sharedProjectCount(), 5u);
  EXPECT_EQ(reportOf(editor, "YES")["StartedCount"].toInt(), 6);
}

TEST_F(SBShareFunnelTrackerTests, ThePropertiesDescribeTheProjectItsClipsAndItsCollaboration) {
  const auto project = createProject(4);
  project->setDuration(15.9);
  project->setFilterType(4);
  project->setBackgroundColor("12:34:56:1.000000");
  const auto clips = project->sortedClips();
  // All clips are set, because a single one with headphones turns hadHeadphones to true.
  for (const auto& clip : clips) clip->setNoHeadphones(true);
  showCompositionView();

  QJsonObject event = reportOf(tracker());
  EXPECT_EQ(event["GridPattern"].toString(), project->frameID());
  EXPECT_EQ(event["Spots"].toInt(), 4);
  EXPECT_EQ(event["Duration"].toInt(), 15) << "whole seconds, rounded down";
  EXPECT_EQ(event["FilterType"].toInt(), 4);
  EXPECT_EQ(event["VideoBackgroundColor"].toString(), "12:34:56:1.000000");
  EXPECT_FALSE(event["hadHeadphones"].toBool()) << "every take was recorded without headphones";
  // An absent key also reads as false, so this loop states values only; the event sizes checked in
  // other tests cover presence.
  for (const char* effect : {"Pan", "Pitch", "Reverb", "Echo", "HeliumPreset", "DarkSidePreset", "RobotPrest",
                             "usedPresetAudioEQ", "usedNoiseGateEQ", "usedProcessorEQ"})
    EXPECT_FALSE(event[effect].toBool()) << effect;

  clips[2]->setNoHeadphones(false);
  // Each effect sits on a different clip, so one clip is enough to report it. The negative pan
  // shows that any value off the centre counts, not just one above zero.
  clips[1]->setPan(-0.5);
  clips[3]->setPitch(0.25);
  event = reportOf(tracker());
  EXPECT_TRUE(event["hadHeadphones"].toBool()) << "one take with headphones is enough";
  EXPECT_TRUE(event["Pan"].toBool());
  EXPECT_TRUE(event["Pitch"].toBool());
  EXPECT_FALSE(event["Echo"].toBool());

  struct Collaboration {
    QVariantMap meta;
    QString reported;
  };
  // originalPostId decides whether there is a collaboration at all; initialPostId alone is
  // ignored. When both are present, initialPostId is the one reported.
  const Collaboration collaborations[] = {
      {{}, "NotACollab"},
      {{{"initialPostId", "first"}}, "NotACollab"},
      {{{"originalPostId", "orig"}}, "orig"},
      {{{"originalPostId", "orig"}, {"initialPostId", "first"}}, "first"},
  };
  for (const auto& c : collaborations) {
    project->setCollaborationMeta(c.meta);
    EXPECT_EQ(reportOf(tracker())["CollabInitialID"].toString(), c.reported) << c.reported.toStdString();
  }
}

TEST_F(SBShareFunnelTrackerTests, AProjectWithoutClipsHadNoHeadphones) {
  // Inserted directly because createProject() would add clips. With none to look at, no take had
  // headphones, so the answer is false and the event still has its full set of 30 properties.
  auto project = SBVocalyneAsset::insertNewProject();
  ASSERT_NE(project, nullptr);
  settle();
  const QJsonObject event = reportOf(tracker());
  EXPECT_FALSE(event["hadHeadphones"].toBool());
  EXPECT_EQ(event["Spots"].toInt(), 0);
  EXPECT_EQ(event.size(), 30);
}

TEST_F(SBShareFunnelTrackerTests, TheWatermarkCountsOnlyWhenItShowsSomething) {
  createProject(4);
  // No view has been made yet, so the tracker's view callback returns null and the report must
  // cope with that.
  EXPECT_FALSE(reportOf(tracker())["Watermark"].toBool()) << "a screen without a composition view";

  showCompositionView();
  SBWatermark& watermark = *view->watermarkView();
  watermark.setTextWaterkmarkOn(false);
  QJsonObject event = reportOf(tracker());
  EXPECT_FALSE(event["Watermark"].toBool()) << "switched off";
  EXPECT_FALSE(event["ImageWatermark"].toBool());

  watermark.setTextWaterkmarkOn(true);
  watermark.setTextString("");
  EXPECT_FALSE(reportOf(tracker())["Watermark"].toBool()) << "an empty text";

  watermark.setTextString("my band");
  event = reportOf(tracker());
  EXPECT_TRUE(event["Watermark"].toBool());
  EXPECT_FALSE(event["ImageWatermark"].toBool());

  // The text "my band" is still set and switched on, so the false below shows that image mode does
  // not fall back to the text.
  watermark.setWatermarkModeImage(true);
  event = reportOf(tracker());
  EXPECT_FALSE(event["Watermark"].toBool()) << "image mode without its picture shows nothing";
  EXPECT_FALSE(event["ImageWatermark"].toBool());

  const QString share = platform::foundation::StandardPaths::documents();
  QDir().mkpath(share);
  QImage picture(40, 20, QImage::Format_ARGB32);
  picture.fill(Qt::red);
  // The file must be in place before image mode is set again; the earlier call ran without it and
  // nothing was shown.
  ASSERT_TRUE(picture.save(QDir(share).filePath(SBWatermark::pictureFileName)));
  watermark.setWatermarkModeImage(true);
  event = reportOf(tracker());
  EXPECT_TRUE(event["Watermark"].toBool());
  EXPECT_TRUE(event["ImageWatermark"].toBool());
}

TEST_F(SBShareFunnelTrackerTests, TheReasonIsAlwaysTextAndNeverLongerThan256Characters) {
  createProject(4);
  const auto editor = tracker();
  // Compares the JSON value itself, not its toString(), so a null or missing Reason would fail
  // where an empty text passes.
  EXPECT_EQ(reportOf(editor, "NO", QString())["Reason"], "");
  EXPECT_EQ(reportOf(editor, "NO", "")["Reason"], "");
  EXPECT_EQ(reportOf(editor, "NO", "disk full")["Reason"], "disk full");
  // Two different halves show which end is kept: of 400 characters the first 256 remain, that is
  // 200 "e" and 56 "x".
  const QString longReason = QString("e").repeated(200) + QString("x").repeated(200);
  EXPECT_EQ(reportOf(editor, "NO", longReason)["Reason"].toString(), longReason.left(256));
}

TEST_F(SBShareFunnelTrackerTests, OnlyAnAudioShareReportsItsAudioType) {
  createProject(4);
  const auto panel = tracker(Context::soundPanel());
  panel.trackShareFunnelWithDestination("iOSMoreActivity", true, "Lossless", "YES", QString());
  EXPECT_TRUE(lastEvent()["audioProjectShare"].toBool());
  EXPECT_EQ(lastEvent()["audioProjectType"], "Lossless");
  EXPECT_EQ(lastEvent()["Destination"], "iOSMoreActivity");

  // The type is passed again on purpose: with the audio flag off it must be replaced by "None".
  panel.trackShareFunnelWithDestination("EMAIL", false, "Lossless", "YES", QString());
  EXPECT_FALSE(lastEvent()["audioProjectShare"].toBool());
  EXPECT_EQ(lastEvent()["audioProjectType"], "None");
}

TEST_F(SBShareFunnelTrackerTests, TheBackingSongComesFromOneSourceOnly) {
  const auto project = createProject(4);
  const QVariantMap purchased{{"songPurchaseInfo", QVariantMap{{"trackName", "Blue Song"}}}};
  // An empty track name still counts as a song but is reported as "Unknown"; isPreviewTrack
  // changes only the type.
  const QVariantMap previewUnnamed{{"songPurchaseInfo", QVariantMap{{"trackName", ""}}}, {"isPreviewTrack", true}};
  struct Case {
    const char* name;
    bool playOnRecord;
    QVariantMap settingsSong;
    QVariantMap projectSong;
    QString type;
    QString track;
  };
  // The play-on-record switch picks the source: on, the song in the settings; off, the one under
  // the project's "metadata". The third row fills both, and the project's song would have given
  // "isPreviewTrack" and "Unknown", so the result proves which was read. A song without
  // songPurchaseInfo counts as no music.
  const Case cases[] = {
      {"no song anywhere", false, {}, {}, "NoMusic", "NoMusic"},
      {"song chosen but not played on record", false, purchased, {}, "NoMusic", "NoMusic"},
      {"song played on record", true, purchased, {{"metadata", previewUnnamed}}, "isRealTrack", "Blue Song"},
      {"played on record without purchase info", true, {{"trackName", "x"}}, {}, "NoMusic", "NoMusic"},
      {"project's own preview song", false, purchased, {{"metadata", previewUnnamed}}, "isPreviewTrack", "Unknown"},
      {"project's own song", false, {}, {{"metadata", purchased}}, "isRealTrack", "Blue Song"},
  };
  for (const Case& c : cases) {
    // All three inputs are set in every round, empty ones included, so no song carries over from
    // the row before.
    settings().setMusicPlayOnRecord(c.playOnRecord);
    settings().setMusicAttributes(c.settingsSong);
    project->setSonbrixmusic(c.projectSong);
    const auto editor = tracker();
    EXPECT_EQ(editor.sonbrixMusicType(), c.type) << c.name;
    EXPECT_EQ(editor.musicSongName(), c.track) << c.name;
    const QJsonObject event = reportOf(editor);
    EXPECT_EQ(event["MusicType"].toString(), c.type) << c.name;
    EXPECT_EQ(event["musicSongTrackName"].toString(), c.track) << c.name;
  }
}

}  // namespace
