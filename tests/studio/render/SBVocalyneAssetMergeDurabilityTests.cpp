/*
 * Accepts three kinds of take and, inside the store's did-save notification, asks a log of file
 * syncs whether the composite and the cell's sound are on disk at that moment. Each round makes
 * its own project, starts the log, writes the take's files and merges them, while the observer
 * adds one record per save. After the merge, the first record that names the new composite decides
 * the result.
 */
#include "platform/store/ObjectContext.h"
#include "tests/studio/render/RenderTestSupport.h"
#include "tests/support/FileSyncLog.h"

using namespace rendertest;

namespace {

using SBVocalyneAssetMergeDurabilityTest = RenderTest;

// A power cut just after the save that names a take's files must find them whole: each
// one's contents and its name were put on disk before that save.
TEST_F(SBVocalyneAssetMergeDurabilityTest, EveryFileAnAcceptStoresIsOnDiskBeforeTheSaveThatNamesIt) {
  struct Case {
    const char* name;
    bool fast;
    bool earlierTake;
    bool writtenByTheCamera;  // the composite and the take, so that the take joins the composite's frames
    MediaTimeRange span;      // of a two-second take
  };
  const Case cases[] = {
      {"a first fast take: the camera file copied, its sound linked whole", true, false, false, seconds(0, 2)},
      {"a full merge over an earlier take: the composite encoded, the sound cut and encoded", false, true, false,
       seconds(0, 1)},
      {"a fast take joined to the composite's frames after it, the sound cut and encoded", true, true, true,
       seconds(0, 1)},
  };
  const int cell = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    project = createProject(4);
    ASSERT_TRUE(project);
    // The log starts before the round's media is written, and it outlives the observer declared
    // after it, whose callback reads it.
    const testsupport::FileSyncLog syncs;
    if (c.earlierTake) recordEarlierTake(0, 2, Qt::green);
    if (c.writtenByTheCamera) {
      // Overwrites the earlier composite in place, with cell 1 black, so the project goes on
      // naming the same path.
      writeCameraAsTheCameraDoes(project->videoURL().toLocalFile(), 2, Qt::green, projectSize(), {}, cellPixels(cell));
    }
    const QUrl camera = c.writtenByTheCamera ? writeCameraAsTheCameraDoes(path("camera.mov"), 2, Qt::red, projectSize())
                                             : writeCamera(QStringLiteral("camera.mov"), 2, Qt::red, {64, 64});
    const QUrl microphone = writeMicrophone(QStringLiteral("mic.m4a"), 2);
    const QUrl earlierComposite = project->videoURL();

    struct Save {
      QString composite, sound;
      bool compositeOnDisk, soundOnDisk;
    };
    QList<Save> saves;
    const auto observation = platform::foundation::NotificationCenter::defaultCenter().addObserver(
        platform::store::ObjectContext::didSaveNotification, nullptr, nullptr, [&](const auto&) {
          const QString composite = project->videoURL().toLocalFile();
          const QString sound = project->clipAssetAtIndex(cell)->audioURL().toLocalFile();
          // The answer is taken during the save: asked after the merge, a file synced too late
          // would look the same as one synced in time.
          saves << Save{composite, sound, syncs.isOnDisk(composite), syncs.isOnDisk(sound)};
        });
    const MergeResult result = merge(take(cell, camera, microphone, c.fast, c.span));
    ASSERT_FALSE(result.error) << result.message.toStdString();

    // Were the path unchanged, the search below could stop at a save made before the new composite
    // was.
    ASSERT_NE(project->videoURL(), earlierComposite);
    const auto naming = std::find_if(saves.begin(), saves.end(), [&](const Save& save) {
      return save.composite == project->videoURL().toLocalFile();
    });
    ASSERT_NE(naming, saves.end()) << "a save names the new composite";
    EXPECT_EQ(naming->sound, project->clipAssetAtIndex(cell)->audioURL().toLocalFile()) << "and the take's sound";
    EXPECT_TRUE(naming->compositeOnDisk);
    EXPECT_TRUE(naming->soundOnDisk);
  }
}

}  // namespace
