#include "studio/project/SBAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "tests/app/CameraCellProbe.h"
#include "tests/app/walk/ProgramUnderTest.h"
#include "tests/support/AudioFiles.h"
#include "tests/support/AudioSignals.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/PulseAudioServer.h"
#include "tests/support/SonbrixStandIn.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>
#include <QDirIterator>

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

namespace {

using apptest::ProgramUnderTest;

// The social root's tab that opens the studio.
const QString makeTab = QStringLiteral("Record Video");

// A new user on a desktop without a sound server or a camera: the program starts
// with empty settings and data folders, swipes through the onboarding and tries the
// program without an account, opens the studio from the social root's make tab, hears
// that the takes will be silent, is clicked through to two accepted takes on the
// synthetic camera, previews them, goes back to the social root. A sound server (a
// 440 Hz tone as its microphone) has come when the program starts again: the project
// is found again, a third take records the tone for the project's whole length, the
// preview plays it through the sound server without a break, and Save & Share saves a
// video to the photo library that carries the tone from start to end. Each step
// leaves a screenshot.
class SBAppWalkTest : public testsupport::TemporaryHomeTest {
 protected:
  void SetUp() override {
    shots = qEnvironmentVariable("VOCALYNE_WALK_SHOTS", QStringLiteral(VOCALYNE_WALK_SHOTS_DEFAULT));
    // The shots of earlier runs go; those of this run's earlier walks stay.
    static const bool cleared = QDir(shots).removeRecursively();
    (void)cleared;
    ASSERT_TRUE(QDir().mkpath(shots));
    // No sound server is reachable: the program takes its silent real-time device.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + home.path() + QStringLiteral("/none"));
    // Where the photo library keeps what the program saves.
    pictures = home.path() + QStringLiteral("/Pictures");
    environment.insert(QStringLiteral("XDG_PICTURES_DIR"), pictures);
  }

  std::unique_ptr<ProgramUnderTest> start() {
    auto program = std::make_unique<ProgramUnderTest>(QStringLiteral(VOCALYNE_PROGRAM),
                                                      home.path() + QStringLiteral("/driver"), environment);
    EXPECT_TRUE(program->waitUntilShown()) << program->output().toStdString();
    return program;
  }
  void shot(ProgramUnderTest& program, const QString& name) {
    EXPECT_TRUE(program.screenshot(QDir(shots).filePath(name + QStringLiteral(".png")))) << name.toStdString();
  }
  // A first start's onboarding, swiped through to "Try It" (a shot of its first page).
  void tryWithoutAnAccount(ProgramUnderTest& program, const QString& name) {
    ASSERT_TRUE(program.waitFor(QStringLiteral("Welcome to Vocalyne!")));
    shot(program, name);
    ASSERT_TRUE(program.drag(QStringLiteral("Welcome to Vocalyne!"), QPoint(-150, 0)));
    ASSERT_TRUE(program.drag(QStringLiteral("Sign Up To:"), QPoint(-150, 0)));
    ASSERT_TRUE(program.click(QStringLiteral("Try It")));
    ASSERT_TRUE(program.waitUntilGone(QStringLiteral("Try It")));
  }

  // From the editor: a take in `cell` (1-based), stopped by the person 8 s in or, with
  // `wholeLength`, ending by itself at the project's end, then reviewed and accepted;
  // its merge ends with the cell marked recorded.
  void recordTake(ProgramUnderTest& program, int cell, const QString& name, bool wholeLength = false) {
    ASSERT_TRUE(program.click(spot(cell)));
    // The camera's first opening shows a tip first.
    if (program.waitForAny({QStringLiteral("OK"), QStringLiteral("Record")}) == QStringLiteral("OK")) {
      ASSERT_TRUE(program.click(QStringLiteral("OK")));
    }
    ASSERT_TRUE(program.waitFor(QStringLiteral("Record"))) << "the camera never got ready";
    // The record button shows before the camera has started; a person waits for the
    // spinner to go before pressing it.
    ASSERT_TRUE(program.waitUntilGone(loading)) << "the camera never got ready";
    shot(program, name + QStringLiteral("-camera"));
    ASSERT_TRUE(program.click(QStringLiteral("Record")));
    // The time counts down from the project's 15 s while the take runs; a take shorter
    // than 6 s is refused, so the person stops it 8 s in.
    QStringList running, eightSecondsIn;
    for (int left = 14; left >= 1; --left) {
      const QString shown = QStringLiteral("- 00:%1").arg(left, 2, 10, QLatin1Char('0'));
      running << shown;
      if (left <= 7) eightSecondsIn << shown;
    }
    // Without sound input the camera first says the takes will be silent (once in a
    // run); without headphones it recommends them, and the take waits for the person
    // to go on; with them the time starts to move at once.
    const auto first = program.waitForAny(QStringList(running) << QStringLiteral("Continue") << silentInputNotice);
    ASSERT_TRUE(first) << "neither the take nor the headphones advice came";
    if (first == silentInputNotice) {
      sawSilentInputNotice = true;
      shot(program, name + QStringLiteral("-silent-input"));
      ASSERT_TRUE(program.click(QStringLiteral("OK")));
    } else if (first == QStringLiteral("Continue")) {
      ASSERT_TRUE(program.click(QStringLiteral("Continue")));
    }
    ASSERT_TRUE(program.waitForAny(eightSecondsIn)) << "the take's time does not move";
    shot(program, name + QStringLiteral("-recording"));
    // Stopped by the person, or by the project's end.
    if (!wholeLength) {
      ASSERT_TRUE(program.click(QStringLiteral("Record")));
    }
    ASSERT_TRUE(program.waitFor(QStringLiteral("Redo")));
    ASSERT_TRUE(program.click(QStringLiteral("Continue")));
    ASSERT_TRUE(program.waitFor(QStringLiteral("Accept Video")));
    ASSERT_TRUE(program.waitUntilGone(loading));
    shot(program, name + QStringLiteral("-review"));
    ASSERT_TRUE(program.click(QStringLiteral("Accept Video")));
    ASSERT_TRUE(program.waitUntilGone(QStringLiteral("Accept Video")));
    ASSERT_TRUE(program.waitUntil([&] { return program.valueOf(spot(cell)) == QStringLiteral("Video Recorded"); }))
        << "the merge never finished";
    shot(program, name + QStringLiteral("-accepted"));
  }
  // The overlay the program shows while it reads or merges media.
  static inline const QString loading = QStringLiteral("Loading...");
  static inline const QString silentInputNotice = QStringLiteral("No Sound Input");
  static QString spot(int cell) { return QStringLiteral("Spot %1, out of, 4").arg(cell); }

  QString shots;
  QString pictures;
  QProcessEnvironment environment;
  bool sawSilentInputNotice = false;
};

TEST_F(SBAppWalkTest, ANewUserRecordsTwoTakesAndFindsTheProjectAfterARestart) {
  {
    auto program = start();
    ASSERT_NO_FATAL_FAILURE(tryWithoutAnAccount(*program, QStringLiteral("00-onboarding")));
    ASSERT_TRUE(program->waitFor(makeTab));
    shot(*program, QStringLiteral("01-social-root"));
    ASSERT_TRUE(program->click(makeTab));
    ASSERT_TRUE(program->waitFor(QStringLiteral("Record New")));
    shot(*program, QStringLiteral("01-start-menu"));
    // With the onboarding done, the start menu shows one promotion of another app first.
    ASSERT_TRUE(program->click(QStringLiteral("Close")));
    ASSERT_TRUE(program->waitUntilGone(QStringLiteral("Close")));

    ASSERT_TRUE(program->click(QStringLiteral("Record New")));
    ASSERT_TRUE(program->click(QStringLiteral("Classic")));
    ASSERT_TRUE(program->waitFor(QStringLiteral("Layout 1, 1 Spot")));
    shot(*program, QStringLiteral("02-layouts"));
    bool chosen = false;
    for (int layout = 1; layout <= 12 && !chosen; ++layout) {
      const QString label = QStringLiteral("Layout %1, 4 Spots").arg(layout);
      if (program->where(label)) chosen = program->click(label);
    }
    ASSERT_TRUE(chosen) << "no layout of four cells";
    ASSERT_TRUE(program->click(QStringLiteral("15 seconds")));
    ASSERT_TRUE(program->waitFor(QStringLiteral("NEXT")));
    shot(*program, QStringLiteral("03-length"));
    ASSERT_TRUE(program->click(QStringLiteral("NEXT")));
    ASSERT_TRUE(program->waitFor(spot(1)));
    shot(*program, QStringLiteral("04-editor"));

    // The first tap asks for the camera and the microphone, each in the program's dialog.
    ASSERT_TRUE(program->click(spot(1)));
    ASSERT_TRUE(program->click(QStringLiteral("Camera Access")));
    ASSERT_TRUE(program->waitFor(QStringLiteral("Allow")));
    shot(*program, QStringLiteral("05-camera-access"));
    ASSERT_TRUE(program->click(QStringLiteral("Allow")));
    ASSERT_TRUE(program->click(QStringLiteral("Microphone Access")));
    ASSERT_TRUE(program->click(QStringLiteral("Allow")));

    ASSERT_NO_FATAL_FAILURE(recordTake(*program, 1, QStringLiteral("06-take1")));
    EXPECT_TRUE(sawSilentInputNotice) << "nothing said the take would be silent";
    // The first take sets the project's length: the next ones run to its end.
    ASSERT_NO_FATAL_FAILURE(recordTake(*program, 3, QStringLiteral("07-take2"), true));

    ASSERT_TRUE(program->click(QStringLiteral("Preview")));
    ASSERT_TRUE(program->waitFor(QStringLiteral("Close Menu")));
    shot(*program, QStringLiteral("08-preview"));
    ASSERT_TRUE(program->click(QStringLiteral("Close Menu")));
    // The editor's CANCEL leads back to the start menu, whose close leaves the studio.
    ASSERT_TRUE(program->click(QStringLiteral("CANCEL")));
    ASSERT_TRUE(program->waitFor(QStringLiteral("Record New")));
    ASSERT_TRUE(program->click(QStringLiteral("Close Menu")));
    ASSERT_TRUE(program->waitFor(makeTab));
    shot(*program, QStringLiteral("09-back-at-social-root"));
    ASSERT_TRUE(program->quit());
  }

  // The stored project, read as the next start reads it.
  SBAsset::reloadManagedObjectContext();
  SBVocalyneAsset::loadMedia();
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  ASSERT_TRUE(project);
  const QString composite = project->videoURL().toLocalFile();
  const testsupport::ProbedFile probed = testsupport::probeMediaFile(composite);
  const testsupport::ProbedStream* picture = probed.stream(QStringLiteral("video"));
  ASSERT_TRUE(picture) << composite.toStdString();
  // The composite keeps the project's shape (its size is the preview's).
  EXPECT_DOUBLE_EQ(double(picture->width) / picture->height,
                   project->dimension().width() / project->dimension().height());
  EXPECT_GT(probed.duration, 3);
  for (double seconds : {1.0, 3.0})
    EXPECT_EQ(apptest::cellsShowingTheCamera(composite, 4, seconds), std::vector<bool>({true, false, true, false}))
        << seconds << " s";

  // The start menu offers the project again, and it opens in the editor; this time
  // the desktop has a sound server.
  testsupport::PulseAudioServer server(home.path() + QStringLiteral("/pulse"));
  ASSERT_TRUE(server.waitUntilListening()) << server.output().toStdString();
  environment.insert(QStringLiteral("PULSE_SERVER"), server.address());
  auto again = start();
  ASSERT_TRUE(again->click(makeTab));
  ASSERT_TRUE(again->waitFor(QStringLiteral("Record New")));
  ASSERT_TRUE(again->waitUntilGone(loading));
  shot(*again, QStringLiteral("10-after-restart"));
  ASSERT_TRUE(again->click(QStringLiteral("Current Project")));
  ASSERT_TRUE(again->waitFor(spot(1))) << "the project did not come back";
  shot(*again, QStringLiteral("11-project-reopened"));
  sawSilentInputNotice = false;
  ASSERT_NO_FATAL_FAILURE(recordTake(*again, 2, QStringLiteral("12-take3"), true));
  EXPECT_FALSE(sawSilentInputNotice) << "the sound server's microphone was taken for none";

  // The preview plays the project through the sound server: what its sink plays, from
  // the first sound to the project's end, is the third take's tone without a break.
  constexpr double heardRate = 48000;
  ASSERT_TRUE(server.startRecordingOutput(home.path() + QStringLiteral("/preview-heard.raw"), heardRate));
  ASSERT_TRUE(again->click(QStringLiteral("Preview")));
  ASSERT_TRUE(again->waitFor(QStringLiteral("Pause"))) << "the preview never played";
  shot(*again, QStringLiteral("12b-preview-playing"));
  EXPECT_TRUE(again->waitUntilGone(QStringLiteral("Pause"))) << "the preview never ended";
  const std::vector<float> previewHeard = server.stopRecordingOutput();
  const int previewOnset = testsupport::firstSoundAt(previewHeard);
  ASSERT_GE(previewOnset, 0) << "the preview was not heard";
  // The take's own sound may start a little late, and end as much before the project does.
  const auto lastSound =
      std::find_if(previewHeard.rbegin(), previewHeard.rend(), [](float sample) { return std::abs(sample) > 1e-3f; });
  const double heardSeconds = (previewHeard.rend() - lastSound - previewOnset) / heardRate;
  EXPECT_GT(heardSeconds, project->duration() - 1);
  EXPECT_EQ(testsupport::silentGaps(previewHeard, heardRate, 0.002, previewOnset, heardSeconds), "");
  ASSERT_TRUE(again->click(QStringLiteral("Close Menu")));

  // Save & Share without an account: the photo library is allowed in the program's
  // own dialog, and the share options' photo-library tile saves the rendered project.
  ASSERT_TRUE(again->click(QStringLiteral("SAVE & SHARE")));
  ASSERT_TRUE(again->click(QStringLiteral("Enable Photo Library")));
  ASSERT_TRUE(again->click(QStringLiteral("Allow")));
  ASSERT_TRUE(again->waitFor(QStringLiteral("CAMERA ROLL")));
  shot(*again, QStringLiteral("13-share-options"));
  ASSERT_TRUE(again->click(QStringLiteral("CAMERA ROLL")));
  // A project the device can output at 1080p asks for the size first.
  if (again->waitForAny({QStringLiteral("Cancel"), QStringLiteral("720p Video")}) == QStringLiteral("720p Video")) {
    ASSERT_TRUE(again->click(QStringLiteral("720p Video")));
  }
  ASSERT_TRUE(again->waitFor(QStringLiteral("Save Audio File"))) << "the video was not saved";
  shot(*again, QStringLiteral("14-saved-to-photos"));
  QDirIterator found(pictures, {QStringLiteral("*.mp4")}, QDir::Files, QDirIterator::Subdirectories);
  ASSERT_TRUE(found.hasNext()) << "nothing in " << pictures.toStdString();
  const QString saved = found.next();
  const testsupport::ProbedFile savedProbe = testsupport::probeMediaFile(saved);
  const testsupport::ProbedStream* savedPicture = savedProbe.stream(QStringLiteral("video"));
  ASSERT_TRUE(savedPicture) << saved.toStdString();
  ASSERT_TRUE(savedProbe.stream(QStringLiteral("audio")));
  // The third take's tone, heard from the video's first instant to its last.
  const testsupport::AudioFile heard = testsupport::readAudioFile(saved);
  ASSERT_GT(heard.signal.frames(), 0);
  EXPECT_NEAR(heard.signal.frames() / heard.sampleRate, project->duration(), 0.2);
  EXPECT_EQ(testsupport::whereNotATone(heard.signal.channels[0], heard.sampleRate, 440, 0,
                                       heard.signal.frames() / heard.sampleRate - 0.05),
            "");
  // The 720p file, in the project's shape.
  EXPECT_EQ(std::min(savedPicture->width, savedPicture->height), 720);
  EXPECT_DOUBLE_EQ(double(savedPicture->width) / savedPicture->height,
                   project->dimension().width() / project->dimension().height());
}

// The social half against the service's local stand-in: the Feed tab shows the
// stand-in's featured posts, a post's likes open its users as rows with their Follow
// buttons, the Activity tab asks for an account, Discover finds tags, and Follow asks
// a person without an account to sign up or in first.
TEST_F(SBAppWalkTest, APersonOpensTheLikersOfAFeaturedPostOnTheStandIn) {
  testsupport::SonbrixStandIn standIn;
  for (const auto& [name, value] : standIn.configuration(home.path() + QStringLiteral("/pinned"))) {
    environment.insert(QString::fromUtf8(name), QString::fromUtf8(value));
  }
  auto program = start();
  ASSERT_NO_FATAL_FAILURE(tryWithoutAnAccount(*program, QStringLiteral("20-standin-onboarding")));
  ASSERT_TRUE(program->click(QStringLiteral("Feed")));
  ASSERT_TRUE(program->waitFor(QStringLiteral("2 Likes"))) << "the stand-in's featured posts never showed";
  shot(*program, QStringLiteral("21-standin-feed"));
  // The own page of a person without an account asks for a sign-in.
  ASSERT_TRUE(program->click(QStringLiteral("Profile")));
  EXPECT_TRUE(program->waitFor(QStringLiteral("Please Sign In"))) << "the own page asks someone without an account";
  shot(*program, QStringLiteral("21b-standin-profile-tab"));
  ASSERT_TRUE(program->click(QStringLiteral("Feed")));
  ASSERT_TRUE(program->click(QStringLiteral("2 Likes")));
  ASSERT_TRUE(program->waitFor(QStringLiteral("carl")));
  ASSERT_TRUE(program->waitFor(QStringLiteral("dora")));
  shot(*program, QStringLiteral("22-standin-likers"));
  EXPECT_EQ(standIn.server().requestCount(QStringLiteral("/v1/posts/f1/likes")), 1);
  ASSERT_TRUE(program->click(QStringLiteral("Activity")));
  EXPECT_TRUE(program->waitFor(QStringLiteral("Please Sign In"))) << "the activity needs an account";
  shot(*program, QStringLiteral("22a-standin-activity-signed-out"));
  // Discover: banners, trending tags and popular posts, then a search of the tags.
  ASSERT_TRUE(program->click(QStringLiteral("Discover")));
  EXPECT_TRUE(program->waitFor(QStringLiteral("POPULAR POSTS")));
  shot(*program, QStringLiteral("22b-standin-discover"));
  ASSERT_TRUE(program->click(QStringLiteral("Search")));
  ASSERT_TRUE(program->type(QStringLiteral("jazz")));
  EXPECT_TRUE(program->waitFor(QStringLiteral("#jazzhands"))) << "the tags found for \"jazz\"";
  shot(*program, QStringLiteral("22c-standin-discover-search"));
  ASSERT_TRUE(program->click(QStringLiteral("Feed")));
  ASSERT_TRUE(program->click(QStringLiteral("Follow")));
  EXPECT_TRUE(program->waitFor(QStringLiteral("Sign Up"))) << "following needs an account first";
  shot(*program, QStringLiteral("23-standin-follow-asks-sign-in"));
  EXPECT_EQ(standIn.server().requestCount(QStringLiteral("/v1/profiles/follow")), 0);
}

}  // namespace
