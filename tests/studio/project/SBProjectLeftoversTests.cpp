#include "platform/foundation/StandardPaths.h"
#include "studio/project/SBCollaborationReader.h"
#include "studio/project/SBProjectFiles.h"
#include "studio/project/SBProjectLeftovers.h"
#include "tests/studio/project/ProjectTestSupport.h"

namespace {

class SBProjectLeftoversTest : public projecttest::ProjectTest {
 protected:
  static QUrl documentsFile(const QString& name) {
    return QUrl::fromLocalFile(QDir(platform::foundation::StandardPaths::documents()).filePath(name));
  }
  static QUrl projectsFile(const QString& path) { return SBAsset::URLForProjectDirectory().resolved(QUrl(path)); }
};

}  // namespace

TEST_F(SBProjectLeftoversTest, WhatAnEndedRunLeftIsSweptAndWhatAProjectUsesStays) {
  auto project = projecttest::freshClassicProject(5);
  ASSERT_TRUE(project);
  project->setVideoURL(project->generateNewVideoURL());
  project->commit();
  const QUrl folder = project->projectURL();
  const QUrl video = project->videoURL();
  const QUrl store = SBProjectFiles::fileURL(folder, project->identifier() + ".sqlite");
  projecttest::writeFile(video);
  const QUrl halfMerged = SBProjectFiles::fileURL(folder, SBProjectFiles::storedName(video) + ".partial");
  projecttest::writeFile(halfMerged);

  const QUrl halfRendered = documentsFile("render-3.mp4.partial");
  const QUrl rendered = documentsFile("SBVocalyneVideoHD.mp4");
  const QUrl rebuildAudio = documentsFile(SBCollaborationReader::audioDownloadName);
  const QUrl rebuildVideo = documentsFile(SBCollaborationReader::videoDownloadName);
  for (const QUrl& file : {halfRendered, rendered, rebuildAudio, rebuildVideo}) projecttest::writeFile(file);
  // A rebuild the program was ended in, and a folder it has no reason to know.
  const QUrl unfinished = projectsFile("ABCD/ABCD.sqlite");
  projecttest::writeFile(unfinished);
  projecttest::writeFile(projectsFile("ABCD/composite.mov"));
  projecttest::writeFile(projectsFile("ABCD/" + SBProjectLeftovers::rebuildMarkerName));
  const QUrl unknown = projectsFile("EFGH/notes.txt");
  projecttest::writeFile(unknown);

  SBProjectLeftovers::sweep();

  for (const QUrl& gone : {halfMerged, halfRendered, rebuildAudio, rebuildVideo}) {
    EXPECT_FALSE(projecttest::exists(gone)) << gone.toLocalFile().toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(unfinished.toLocalFile()).path()));
  for (const QUrl& kept : {video, store, rendered, unknown}) {
    EXPECT_TRUE(projecttest::exists(kept)) << kept.toLocalFile().toStdString();
  }
  EXPECT_EQ(SBAsset::URLForMediaProjects(), QList<QUrl>({store}));
}
