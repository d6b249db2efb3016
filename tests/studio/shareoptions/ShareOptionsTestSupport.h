#pragma once

#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/SBVideoContent.h"
#include "SonbrixKit/share/SBSharedResult.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/AlertController.h"
#include "platform/ui/controllers/Application.h"
#include "studio/share/SBAppPostOptionsShareControllerDelegate.h"
#include "studio/shareoptions/SBAppPostOptionsShareController.h"
#include "studio/shareoptions/SBAppPostOptionsShareView.h"
#include "studio/shareoptions/SBShareOptionProgressPanel.h"
#include "tests/studio/editor/EditorControllerTestSupport.h"
#include "tests/studio/editor/ShareScreenStandIns.h"
#include "tests/support/MediaProbe.h"
#include "tests/support/RunLoop.h"

#include <memory>

namespace shareoptionstest {

// The post screen's side of the grid: it uploads by answering a post at once, and
// counts what the grid told it.
class PostScreenStandIn : public SBAppPostOptionsShareControllerDelegate {
 public:
  int began = 0;
  int cancelled = 0;
  int uploads = 0;
  QUrl pageUrl = QUrl(QStringLiteral("https://sonbrix.test/p/post-7?from=share&lang=en"));
  void sbAppPostOptionsShareControllerDidBeginRendering(platform::ui::ViewController&) override { ++began; }
  void sbAppPostOptionsShareControllerDidCancelRendering(platform::ui::ViewController&) override { ++cancelled; }
  void sbAppPostOptionsShareControllerHandleUploadWithCompletion(platform::ui::ViewController&,
                                                                 UploadCompletion completion) override {
    ++uploads;
    completion(QStringLiteral("Uploading..."), nullptr, 0.5);
    auto result = std::make_shared<SBSharedResult>();
    result->pageUrl = pageUrl;
    result->postId = QStringLiteral("post-7");
    completion({}, result, 1);
  }
};

// The editor over a project with a take, with the real share grid opened from it the
// way a user without an account opens it.
class ShareOptionsTest : public editortest::EditorControllerTest {
 protected:
  void SetUp() override {
    EditorControllerTest::SetUp();
    hooks.shareOptionsScreen = [] { return SBAppPostOptionsShareController::create(); };
    hooks.loginWithShareScreen = [] { return std::make_shared<editortest::LoginWithShareStandIn>(); };
    SBHostServices::install(hooks);
    platform::foundation::UserDefaults::standard().setInteger(
        static_cast<int>(platform::photos::AuthorizationStatus::Authorized),
        platform::photos::PhotoLibrary::authorizationStatusKey);
    platform::photos::PhotoLibrary::resetShared();
    platform::ui::Application::shared().setURLOpener([this](const QUrl& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    platform::photos::PhotoLibrary::resetShared();
    EditorControllerTest::TearDown();
  }
  // The grid, opened from the editor over a project whose first cell holds a take.
  SBAppPostOptionsShareController& openGrid() {
    openWideProjectWithATake();
    return openGridOverProject();
  }
  // The grid opened from the editor over the project it shows.
  SBAppPostOptionsShareController& openGridOverProject() {
    editorController->showNonLoggedInShareOptionsMenu();
    driver.finishAnimations();
    window->layoutIfNeeded();
    grid =
        std::dynamic_pointer_cast<SBAppPostOptionsShareController>(navigation->topViewController()->shared_from_this());
    EXPECT_TRUE(grid);
    return *grid;
  }
  // The same grid as the post screen embeds it for a signed-in user.
  SBAppPostOptionsShareController& openSignedInGrid() {
    openGrid();
    grid->setHandleNonSignedInShare(false);
    grid->setLinkMode(true);
    grid->setShareDelegate(postScreen);
    grid->setVideoContent(content);
    grid->setupSharingArray();
    grid->optionCollectionView().reloadData();
    return *grid;
  }
  bool waitFor(const std::function<bool()>& condition, double seconds = 120) {
    return testsupport::runLoopUntil(
        [&] {
          driver.finishAnimations();
          return condition();
        },
        seconds);
  }
  // What the grid presented; on a phone the grid's navigation stack presents it.
  platform::ui::ViewController* presentedOverGrid() const {
    platform::ui::ViewController* top = window->topPresentedViewController();
    return top == window->rootViewController() ? nullptr : top;
  }
  platform::ui::AlertController* shownAlert() const {
    return dynamic_cast<platform::ui::AlertController*>(presentedOverGrid());
  }
  std::vector<std::pair<QString, QString>> shares() const {
    std::vector<std::pair<QString, QString>> reported;
    for (const auto& record : events(QStringLiteral("SharedProject"))) {
      reported.emplace_back(record.properties.value("Destination").toString(),
                            record.properties.value("Success").toString());
    }
    return reported;
  }
  static size_t librarySize() {
    platform::photos::PhotoLibrary::shared().reload();
    return platform::photos::PhotoLibrary::shared().fetchAssets()->count();
  }
  // Gives the project a 1080p composite video of `frames` frames.
  void makeProject1080p(int frames) {
    const QUrl composite = project->generateNewVideoURL();
    testsupport::VideoSpec spec;
    spec.size = {1920, 1080};
    spec.frameColours = QList<QColor>(frames, Qt::blue);
    spec.keyFrameInterval = frames;
    testsupport::writeVideoFile(composite.toLocalFile(), spec);
    project->setDimension({1920, 1080});
    project->setVideoURL(composite);
  }
  // The picture size of the photo library's video at `index`; empty without a picture.
  static QSize savedVideoSize(size_t index) {
    const QString saved = platform::photos::PhotoLibrary::shared().fetchAssets()->objectAtIndex(index)->filePath;
    const testsupport::ProbedFile probed = testsupport::probeMediaFile(saved);
    const testsupport::ProbedStream* picture = probed.stream(QStringLiteral("video"));
    return picture ? QSize(picture->width, picture->height) : QSize();
  }
  bool overlayHidden() const { return grid->mainShareView().shareProgressView().isHidden(); }

  std::shared_ptr<SBAppPostOptionsShareController> grid;
  std::shared_ptr<PostScreenStandIn> postScreen = std::make_shared<PostScreenStandIn>();
  SBSettings serviceSettings{platform::foundation::UserDefaults::standard()};
  std::shared_ptr<SBVideoContent> content = std::make_shared<SBVideoContent>(serviceSettings);
  std::vector<QUrl> opened;
};

}  // namespace shareoptionstest
