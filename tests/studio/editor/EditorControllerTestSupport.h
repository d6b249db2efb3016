#pragma once

#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/project/SBClipAsset.h"
#include "tests/studio/render/RenderTestSupport.h"
#include "tests/studio/start/StartScreenTestSupport.h"

#include <memory>
#include <optional>
#include <set>

namespace editortest {

// The editor screen in a window over a working project made by the test, reached
// the way the start screens reach it.
class EditorControllerTest : public starttest::StartScreenTest {
 protected:
  void SetUp() override {
    StartScreenTest::SetUp();
    hooks.editorScreen = [] { return SBVocalyneEditorController::create(); };
    SBHostServices::install(hooks);
    auto& settings = SBVocalyneSettings::sharedSettings();
    settings.setDidShowStartRecordOnboard(true);
    settings.setDidShowQLMAd(true);
  }
  // An animation still running would finish into the next test's run loop after its views are gone.
  void TearDown() override {
    driver.finishAnimations();
    StartScreenTest::TearDown();
  }
  // The editor over a new 2x2 project whose first `recorded` cells hold a take.
  void openEditor(int recorded = 0) {
    SBVocalyneAsset::discardExistingProject();
    project = createProject(4);
    const auto clips = project->sortedClips();
    for (int i = 0; i < recorded; ++i) clips[i]->setAudioURL(QUrl::fromLocalFile(home.path() + "/take.caf"));
    settle();
    showEditor();
  }
  // The editor over the working project (laid out on `grid`), handed `pending` as the start screens do.
  void showEditor(const std::optional<QVariantMap>& pending = {},
                  const QVariantMap& grid = projecttest::classicGridWithCells(4)) {
    editorController = SBVocalyneEditorController::create();
    editorController->setFrameDictionary(grid);
    editorController->setUnfinishedRecordingDictionary(pending);
    show(editorController);
    window->layoutIfNeeded();
  }
  // What the editor presents now (an alert, a sheet, the camera); null when nothing.
  platform::ui::ViewController* presented() const {
    platform::ui::ViewController* top = window->topPresentedViewController();
    return top == window->rootViewController() ? nullptr : top;
  }
  platform::ui::AlertController* alert() const { return dynamic_cast<platform::ui::AlertController*>(presented()); }
  QString label(const std::shared_ptr<platform::ui::BarButtonItem>& item) const {
    if (!item) return QStringLiteral("none");
    return item->accessibilityLabel().isEmpty() ? item->title() : item->accessibilityLabel();
  }
  // The editor over a wide project whose first cell holds a one-second take.
  void openWideProjectWithATake() { openProjectWithATake(1, {1280, 720}); }  // the preset does not scale up
  // The same over a project of the ratio type `ratio` whose composite video is `size`.
  void openProjectWithATake(int ratio, QSize size) {
    openEditor();
    project->setRatio(ratio);
    const QUrl composite = project->generateNewVideoURL();
    testsupport::VideoSpec spec;
    spec.size = size;
    spec.frameColours = QList<QColor>(30, Qt::blue);
    spec.keyFrameInterval = 30;
    testsupport::writeVideoFile(composite.toLocalFile(), spec);
    project->setVideoURL(composite);
    const auto clip = project->clipAssetAtIndex(0);
    const QUrl audio = clip->generateNewAudioURL();
    testsupport::writeSineFile(audio.toLocalFile(), rendertest::takeAudioSettings(), 44100);
    clip->setAudioURL(audio);
    clip->setDuration(1);
    settle();
  }
  std::set<QString> disabledToolbarButtons() {
    std::set<QString> disabled;
    SBVocalyneEditorView& host = editorController->mainEditorView();
    for (platform::ui::BarButtonItem* button :
         {&host.volumeBarButton(), &host.playBarButton(), &host.watermarkBarButton(), &host.filterBarButton(),
          &host.styleBarButton()}) {
      if (!button->isEnabled()) disabled.insert(button->accessibilityLabel());
    }
    return disabled;
  }

  std::shared_ptr<SBVocalyneAsset> project;
  std::shared_ptr<SBVocalyneEditorController> editorController;
};

}  // namespace editortest
