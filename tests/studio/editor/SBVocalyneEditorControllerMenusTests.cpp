#include "platform/foundation/UserDefaults.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/render/Renderer.h"
#include "platform/ui/views/ImageView.h"
#include "studio/common/SBAppPermissionView.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/overlays/SBRecordedVideoView.h"
#include "studio/overlays/SBVocalyneVideoView.h"
#include "studio/recording/SBCameraBlurImage.h"
#include "studio/recording/SBCameraController.h"
#include "studio/recording/SBRecordingMetadata.h"
#include "studio/share/SBAppShareConnect.h"
#include "tests/studio/editor/EditorControllerTestSupport.h"
#include "tests/studio/editor/ShareScreenStandIns.h"
#include "tests/support/ImageProbe.h"

#include <QFileInfo>
#include <QImageReader>

using namespace platform::ui;
using namespace editortest;
using platform::photos::AuthorizationStatus;

namespace {

// The watermark panel's place among the editor's children: it receives picked media.
class PickedMediaReceiver : public ViewController, public SBMediaPickerControllerDelegate {
 public:
  // Both callbacks are empty because the segue test only compares this object's identity with the
  // picker's delegate.
  void sbMediaPickerControllerDidCancel(ViewController&) override {}
  void sbMediaPickerControllerDidSelectItems(ViewController&, const QVariantList&) override {}
};

class SBVocalyneEditorControllerMenusTest : public EditorControllerTest {
 protected:
  // The base fixture is set up first, then the factories are filled in and installed together.
  // Photo access starts as authorized, so a test that needs a refusal has to set it itself.
  void SetUp() override {
    EditorControllerTest::SetUp();
    hooks.postShareScreen = [] { return std::make_shared<PostShareStandIn>(); };
    hooks.loginWithShareScreen = [] { return std::make_shared<LoginWithShareStandIn>(); };
    hooks.shareOptionsScreen = [] { return std::make_shared<ShareOptionsStandIn>(); };
    hooks.mediaPickerScreen = [] { return std::make_shared<MediaPickerStandIn>(); };
    hooks.backgroundAudioScreen = [] { return std::make_shared<BackgroundAudioStandIn>(); };
    SBHostServices::install(hooks);
    setPhotoAccess(AuthorizationStatus::Authorized);
  }
  // Writes the status as an integer under the library's own key, which lets a test choose the
  // photo permission without any system prompt.
  static void setPhotoAccess(AuthorizationStatus status) {
    platform::foundation::UserDefaults::standard().setInteger(static_cast<int>(status),
                                                              platform::photos::PhotoLibrary::authorizationStatusKey);
  }
  // The flag is captured by value because the hook runs long after this call has returned. An
  // empty user id means that nobody is signed in. The hooks are installed again after the change.
  void signIn(bool signedIn) {
    hooks.signedInUser = [signedIn] { return signedIn ? QStringLiteral("user-1") : QString(); };
    SBHostServices::install(hooks);
  }
  // Gives null when the top screen is of another type, so the result tells both whether the
  // expected screen opened and what it received.
  template <typename Screen>
  Screen* shownScreen() const {
    return dynamic_cast<Screen*>(navigation->topViewController());
  }
  // Compares bare addresses, so the argument must be the address of the whole object, as
  // identityOf() returns it. A null delegate never counts as the editor.
  bool isTheEditor(const void* delegate) const {
    return delegate && delegate == static_cast<const void*>(editorController.get());
  }
  std::shared_ptr<SBCameraController> makeCamera() const {
    return SBCameraController::create([](const QRectF&) { return nullptr; });
  }
  // Returns the properties of all recorded share clicks, so one comparison checks both how many
  // there were and what they said.
  QVariantList clickedShare() const {
    QVariantList found;
    for (const auto& record : events(QStringLiteral("ClickedShare"))) found << record.properties;
    return found;
  }
};

// Casting to const void* gives the start of the complete object. An interface base can sit at a
// different address inside the same object, so comparing interface pointers directly with the
// editor could fail for the right delegate. An expired or unset weak pointer gives null.
template <typename Interface>
const void* identityOf(const std::weak_ptr<Interface>& pointer) {
  const auto held = pointer.lock();
  return held ? dynamic_cast<const void*>(held.get()) : nullptr;
}

TEST_F(SBVocalyneEditorControllerMenusTest, EachSegueHandsItsDestinationWhatItNeeds) {
  openEditor(1);
  // The panel has to be a child of the editor before the segues run: the photo picker case expects
  // this child, and not the editor, as the picker's delegate.
  auto panel = std::make_shared<PickedMediaReceiver>();
  editorController->addChildViewController(panel);
  const auto grid = editorController->gridView().shared_from_this();
  const auto cell = editorController->recordingVideoViews().front();
  // Selects the cell that the camera case later expects to find in its destination.
  editorController->sbCameraControllerDidChangeRecordVideoView(cell);
  const auto isGrid = [&](const std::weak_ptr<SBVocalyneVideoView>& video) { return video.lock() == grid; };
  // Shared by the two destinations that arrive inside a navigation controller with a black bar.
  // The cast to a reference throws if the destination is of another type.
  const auto blackShareBar = [](ViewController& destination) {
    auto& navigation = dynamic_cast<NavigationController&>(destination);
    NavigationBar& bar = navigation.navigationBar();
    EXPECT_EQ(bar.style().barTintColor, QColor(Qt::black));
    EXPECT_EQ(bar.style().tintColor, QColor(Qt::white));
    EXPECT_FALSE(bar.style().translucent);
    // Drawn: the bar's own near-black picture, and its grey hairline just under it.
    navigation.view().setFrame(QRectF(0, 0, 320, 240));
    navigation.view().layoutIfNeeded();
    const QImage shown = platform::ui::Renderer::image(navigation.view());
    // The picture covers the whole navigation view, so the bar's bounds are converted to that
    // view's coordinates before pixels are picked from it.
    const QRectF placed = bar.convertRect(bar.bounds(), &navigation.view());
    EXPECT_TRUE(testsupport::near(QColor(0x16, 0x16, 0x18), 3)(shown.pixelColor(4, int(placed.center().y()))));
    // The bottom of a QRectF is its top plus its height, so this is the first row below the bar. A
    // bar from 20 to 64 fills rows 20 to 63, and the hairline is looked for in row 64.
    EXPECT_TRUE(testsupport::near(QColor(0x3c, 0x3c, 0x40), 3)(shown.pixelColor(4, int(placed.bottom()))));
  };
  // Returns a plain pointer to the root screen, which stays valid because the navigation
  // controller owned by the loop still holds it.
  const auto first = [](ViewController& destination) {
    return dynamic_cast<NavigationController&>(destination).viewControllers().front().get();
  };

  // Each row names a segue, builds a fresh destination and checks it after preparation. The
  // wrapped destinations show that the editor must look inside a navigation controller for the
  // screen it configures.
  const struct {
    QString identifier;
    std::function<std::shared_ptr<ViewController>()> make;
    std::function<void(ViewController&)> check;
  } cases[] = {
      {"showCamera", [&] { return makeCamera(); },
       [&](ViewController& destination) {
         auto& camera = dynamic_cast<SBCameraController&>(destination);
         EXPECT_EQ(camera.recordVideoView(), cell);
         EXPECT_EQ(camera.cameraPosterImage(), sbCameraBlurLoadImage());
         // Needed beside the comparison above, since two null images compare equal and a missing
         // poster would otherwise pass.
         EXPECT_FALSE(camera.cameraPosterImage().isNull());
         EXPECT_EQ(camera.modalPresentationStyle(), ModalPresentationStyle::OverFullScreen);
       }},
      {"showAppPostShare", [] { return std::make_shared<PostShareStandIn>(); },
       [&](ViewController& destination) {
         auto& post = dynamic_cast<PostShareStandIn&>(destination);
         EXPECT_TRUE(isGrid(post.video));
         EXPECT_EQ(post.thumbnail, editorController->renderedShareThumbURL());
       }},
      {"showAppPostiPad", [] { return std::make_shared<NavigationController>(std::make_shared<PostShareStandIn>()); },
       [&](ViewController& destination) {
         blackShareBar(destination);
         auto* post = dynamic_cast<PostShareStandIn*>(first(destination));
         ASSERT_TRUE(post);
         // The grid is handed over as a weak pointer, so the check locks it and compares it with
         // the editor's own grid.
         EXPECT_TRUE(isGrid(post->video));
         EXPECT_EQ(post->thumbnail, editorController->renderedShareThumbURL());
       }},
      {"showLoginShare", [] { return std::make_shared<LoginWithShareStandIn>(); },
       [&](ViewController& destination) {
         auto& login = dynamic_cast<LoginWithShareStandIn&>(destination);
         EXPECT_TRUE(isTheEditor(identityOf(login.delegate)));
         EXPECT_TRUE(isGrid(login.video));
         EXPECT_EQ(login.modalPresentationStyle(), ModalPresentationStyle::OverFullScreen);
       }},
      {"showPhotoPicker", [] { return std::make_shared<NavigationController>(std::make_shared<MediaPickerStandIn>()); },
       [&](ViewController& destination) {
         auto* picker = dynamic_cast<MediaPickerStandIn*>(first(destination));
         ASSERT_TRUE(picker);
         EXPECT_EQ(picker->importMenuType, 0);
         // The delegate is the child controller added at the start, found among the editor's
         // children.
         EXPECT_EQ(picker->delegate.lock(), panel);
       }},
      {"showAddBackgroundAudio",
       [] { return std::make_shared<NavigationController>(std::make_shared<BackgroundAudioStandIn>()); },
       [&](ViewController& destination) {
         blackShareBar(destination);
         EXPECT_EQ(destination.modalPresentationStyle(), ModalPresentationStyle::OverFullScreen);
         auto* songs = dynamic_cast<BackgroundAudioStandIn*>(first(destination));
         ASSERT_TRUE(songs);
         EXPECT_TRUE(isTheEditor(identityOf(songs->delegate)));
       }},
      {"showSomethingElse", [] { return std::make_shared<LoginWithShareStandIn>(); },
       [&](ViewController& destination) {
         auto& untouched = dynamic_cast<LoginWithShareStandIn&>(destination);
         EXPECT_FALSE(untouched.delegate.lock());
         EXPECT_FALSE(untouched.video.lock());
         EXPECT_EQ(untouched.modalPresentationStyle(), ModalPresentationStyle::FullScreen);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identifier.toStdString());
    const auto destination = c.make();
    StoryboardSegue segue(c.identifier, *editorController, destination);
    // The segue is prepared but not performed, so no screen is presented and only the hand-over is
    // tested.
    editorController->prepareForSegue(segue, {});
    c.check(*destination);
  }
}

TEST_F(SBVocalyneEditorControllerMenusTest, ASignedInShareWritesTheThumbnailAndOpensThePostScreen) {
  signIn(true);
  openEditor(1);
  editorController->navigationItem().rightBarButtonItem()->trigger();
  driver.finishAnimations();

  // Comparing the whole list also proves that one trigger records exactly one click.
  EXPECT_EQ(clickedShare(), (QVariantList{QVariantMap{{"WasLoggedIn", "YES"}}}));
  auto* post = shownScreen<PostShareStandIn>();
  ASSERT_TRUE(post);
  EXPECT_EQ(post->video.lock(), editorController->gridView().shared_from_this());
  EXPECT_EQ(QFileInfo(post->thumbnail.toLocalFile()).fileName(), QStringLiteral("SBStitchedVideoShareImage.png"));
  const QImage thumbnail(post->thumbnail.toLocalFile());
  // The written file must have the size of the poster image made for export. Two null images would
  // both have size zero, hence the null check that follows.
  EXPECT_EQ(thumbnail.size(), project->filteredPosterImageForExport().bitmap().size());
  EXPECT_FALSE(thumbnail.isNull());
}

TEST_F(SBVocalyneEditorControllerMenusTest, AShareWithoutAnAccountOpensTheGridOrAsksForThePhotoLibrary) {
  // One pass with photo access and one without. With access the share grid opens and the card
  // stays hidden; without it the card shows and no grid opens. Limited access is enough for the
  // grid.
  for (const bool access : {true, false}) {
    SCOPED_TRACE(access);
    // Both passes share one analytics client, so without clearing it the second would find the
    // click of the first in its list as well.
    platform::services::AnalyticsClient::sharedInstance().clearRecords();
    setPhotoAccess(access ? AuthorizationStatus::Limited : AuthorizationStatus::Denied);
    signIn(false);
    openEditor(1);
    SBAppPermissionView* card = editorController->mainEditorView().permissionView();
    ASSERT_TRUE(card);
    editorController->navigationItem().rightBarButtonItem()->trigger();
    driver.finishAnimations();

    EXPECT_EQ(clickedShare(), (QVariantList{QVariantMap{{"WasLoggedIn", "NO"}}}));
    auto* grid = shownScreen<ShareOptionsStandIn>();
    EXPECT_EQ(grid != nullptr, access);
    EXPECT_EQ(card->isHidden(), access);
    EXPECT_EQ(editorController->permissionsIsPhoto(), !access);
    if (access) {
      EXPECT_TRUE(grid->nonSignedIn);
      EXPECT_TRUE(isTheEditor(identityOf(grid->delegate)));
      EXPECT_EQ(grid->video.lock(), editorController->gridView().shared_from_this());
      // The rest of the body describes the permission card, which is only filled in and shown when
      // access is denied.
      continue;
    }
    EXPECT_EQ(card->tableHeaderTitleLabel().attributedText().string(),
              QStringLiteral("Camera Roll\nPlease allow access to your photo library:"));
    EXPECT_EQ(
        card->buttonDictionaryArray(),
        (QVariantList{QVariantMap{{"buttonTitle", "Enable Photo Library"}, {"buttonImage", "EnablePhotosDevice"}}}));
  }
}

TEST_F(SBVocalyneEditorControllerMenusTest, TheShareButtonDoesNothingWhileTheAudioFilesOverlayShows) {
  openEditor(1);
  auto overlay = std::make_shared<View>();
  editorController->mainEditorView().setAudioShareView(overlay, std::make_shared<View>());
  // The overlay's visibility is what blocks sharing, so it is made visible explicitly after it has
  // been attached.
  overlay->setHidden(false);
  editorController->navigationItem().rightBarButtonItem()->trigger();
  driver.finishAnimations();
  // The press is ignored before anything is recorded, so there is neither an analytics click nor a
  // new screen.
  EXPECT_TRUE(clickedShare().isEmpty());
  EXPECT_EQ(navigation->topViewController(), editorController.get());
}

TEST_F(SBVocalyneEditorControllerMenusTest, ThePreviewButtonOpensThePreview) {
  openEditor(1);
  editorController->mainEditorView().playBarButton().trigger();
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::PreviewMode);
}

TEST_F(SBVocalyneEditorControllerMenusTest, SigningInBeforeSharingOpensThePostScreen) {
  openEditor(1);
  // This login screen is never presented and no account is set up here: the delegate callback
  // alone must lead to the post screen.
  LoginWithShareStandIn login;
  editorController->sbAppLoginWithShareControllerDidLogin(login);
  driver.finishAnimations();
  EXPECT_TRUE(shownScreen<PostShareStandIn>());
}

TEST_F(SBVocalyneEditorControllerMenusTest, AFinishedTakeIsConfirmedOverItsOwnStill) {
  openEditor(1);
  QImage still(32, 32, QImage::Format_RGB32);
  still.fill(Qt::red);
  // The still travels in the same map as the recording's own values, under the camera's key.
  const QVariantMap metadata{{SBRecordingMetadata::spotIDKey, QStringLiteral("spot")},
                             {SBRecordingMetadata::durationKey, 8.0},
                             {SBCameraController::blurLoadImageKey, still}};
  editorController->sbCameraControllerDidFinishRecording(*makeCamera(), metadata);

  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::RecordConfirmationMode);
  ASSERT_TRUE(editorController->metaRecordingData());
  // The editor must take the still out before it keeps the metadata: three entries go in, and the
  // spot id and the duration remain.
  QVariantMap expected = metadata;
  expected.remove(SBCameraController::blurLoadImageKey);
  EXPECT_EQ(*editorController->metaRecordingData(), expected);
  ImageView* placeholder = editorController->loadingImageView();
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(placeholder->image(), still);
  // The still sits inside the grid at the full video size, so it covers the area where the take
  // will play.
  EXPECT_EQ(placeholder->superview(), &editorController->gridView());
  EXPECT_EQ(placeholder->frame().size(), editorController->gridView().videoSize());
}

TEST_F(SBVocalyneEditorControllerMenusTest, APickedGuideVideoIsConfirmedOverTheDarkenedEmptyProject) {
  openEditor(1);
  // No export session is passed, and the editor must still enter the confirmation and keep the id.
  editorController->sbCameraControllerDidFinishSelectingGuideVideo(*makeCamera(), QStringLiteral("Videos/guide.mov"),
                                                                   nullptr);
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::GuideVideoConfirmationMode);
  EXPECT_EQ(editorController->guideVideoID(), QStringLiteral("Videos/guide.mov"));
  ASSERT_TRUE(editorController->loadingImageView());
  EXPECT_EQ(editorController->loadingImageView()->image(), sbCameraBlurLoadImage());
}

TEST_F(SBVocalyneEditorControllerMenusTest, CancellingTheCameraOrChoosingAnotherCellChangesOnlyTheCell) {
  openEditor(1);
  const auto cells = editorController->recordingVideoViews();
  // The const overload has to list as many cells as the mutable one.
  EXPECT_EQ(static_cast<const SBVocalyneEditorController&>(*editorController).recordingVideoViews().size(),
            cells.size());
  editorController->sbCameraControllerDidChangeRecordVideoView(std::static_pointer_cast<SBCameraRecordCell>(cells[2]));
  EXPECT_EQ(editorController->selectedRecordView(), cells[2].get());

  // Cancelling must leave no trace of a take: create mode, no metadata, no placeholder image, and
  // the editor still on top.
  editorController->sbCameraControllerDidCancel(*makeCamera());
  EXPECT_EQ(editorController->currentMode(), SBVocalyneEditorController::CreateMode);
  EXPECT_FALSE(editorController->metaRecordingData());
  EXPECT_FALSE(editorController->loadingImageView());
  EXPECT_EQ(navigation->topViewController(), editorController.get());
}

TEST_F(SBVocalyneEditorControllerMenusTest, TheSignInHeaderPointsAtBundledFiles) {
  openEditor();
  const QVariantMap header = editorController->getHeaderDictionary();
  EXPECT_EQ(header.value("headerTitleString"), QStringLiteral("Vocalyne"));
  EXPECT_EQ(header.value("headerSubtitleString"),
            QStringLiteral("Sign into Vocalyne to save, re-edit your projects, and connect with other musicians"));
  // A URL that is not a local file gives an empty path here, which does not exist, so this also
  // proves that the values point to files on disk.
  for (const char* key : {"headerIconURL", "backgroundImageURL", "backgroundMovieURL"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(QFileInfo::exists(header.value(key).toUrl().toLocalFile()));
  }
  // The icon must decode as an image as well as exist.
  EXPECT_FALSE(QImageReader(header.value("headerIconURL").toUrl().toLocalFile()).read().isNull());
}

}  // namespace
