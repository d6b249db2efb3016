#include "app/SBAppHostServices.h"

#include "app/SBAppSettingsController.h"
#include "app/SBAppSonbrixHost.h"
#include "platform/audio/AudioSession.h"
#include "platform/ui/controllers/NavigationController.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/overlays/SBWatermark.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBVocalyneRecordSettingsController.h"
#include "studio/songs/SBSongAudioController.h"
#include "studio/songs/SBVocalyneEditorBackgroundAudioController.h"
#include "studio/songs/SBVocalyneSearchSongController.h"

namespace {
// Closes the information screen's stack when its Done is pressed.
class InformationCloser : public SBAppSettingsControllerDelegate {
 public:
  void sbAppSettingsControllerDidCancel(SBAppSettingsController& controller) override {
    if (auto* stack = controller.navigationController()) stack->dismiss(true);
  }
};

// The information screen in its own navigation stack, with the studio's black bars.
std::shared_ptr<platform::ui::NavigationController> informationStack() {
  using namespace platform::ui;
  static InformationCloser closer;
  auto settings = SBAppSettingsController::create();
  settings->setSettingsDelegate(&closer);
  auto navigation = std::make_shared<NavigationController>(settings);
  BarStyle& style = navigation->navigationBar().style();
  style.kind = BarStyle::Kind::Black;
  style.barTintColor = Qt::black;
  style.tintColor = Qt::white;
  navigation->navigationBar().applyStyle();
  navigation->navigationBar().titleLabel().setTextColor(Qt::white);
  navigation->toolbar().style() = style;
  navigation->toolbar().applyStyle();
  return navigation;
}
}  // namespace

namespace SBAppHostServices {

// Hooks of folders not built yet stay empty.
void install() {
  SBHostServices::Hooks hooks;
  hooks.settingsScreen = [] { return informationStack(); };
  hooks.recordSettingsScreen = [] { return SBVocalyneRecordSettingsController::create(); };
  hooks.guideSongPane = [] { return SBSongAudioController::create(); };
  hooks.inputGain = [] { return double(platform::audio::AudioSession::sharedInstance().inputGain()); };
  hooks.singleClipProject = [] {
    const auto project = SBVocalyneAsset::workingVocalyneAsset();
    return project && project->isSingleGrid();
  };
  hooks.resetWatermarkForNewProject = &SBWatermark::resetWatermarkForNewProject;
  hooks.editorScreen = [] { return SBVocalyneEditorController::create(); };
  hooks.songSearchScreen = [] { return SBVocalyneSearchSongController::create(); };
  hooks.backgroundAudioScreen = [] { return SBVocalyneEditorBackgroundAudioController::create(); };
  hooks.progressOverlayView = [] { return std::make_shared<SBVocalyneProgressView>(); };
  SBHostServices::install(std::move(hooks));
  SBAppSonbrixHost::install();
}

}  // namespace SBAppHostServices
