/*
 * Connects the studio, the social features and the platform services to each other at start, so
 * that each side can reach the others' screens and data without including them. Most of the work
 * is filling one table of hooks with small functions and handing it over whole; the functions look
 * up the working project, the session or the social root when they are called, so these need not
 * exist yet at install time. The sound device is set separately, and the sound output is built
 * from the audio session that holds that device.
 */
#include "app/SBAppHostServices.h"

#include "SonbrixKit/account/SBAccountFeature.h"
#include "SonbrixKit/activity/SBActivityFeature.h"
#include "SonbrixKit/activity/SBCollabFeature.h"
#include "SonbrixKit/comments/SBCommentsFeature.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/core/session/SBSessionModel.h"
#include "SonbrixKit/discover/SBDiscoverFeature.h"
#include "SonbrixKit/feed/SBFeedFeature.h"
#include "SonbrixKit/feed/SBMusicStore.h"
#include "SonbrixKit/instagram/SBInstagramFeature.h"
#include "SonbrixKit/people/SBPeopleFeature.h"
#include "SonbrixKit/radio/SBRadioFeature.h"
#include "SonbrixKit/root/SBSonbrixTabBarController.h"
#include "SonbrixKit/share/SBShareFeature.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/screens/SBKitScreens.h"
#include "SonbrixKit/vine/SBVineFeature.h"
#include "app/SBAppBlackBarStack.h"
#include "app/SBAppSessionHost.h"
#include "app/SBAppSettingsController.h"
#include "app/SBAppSonbrixHost.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/DeviceAudioOutput.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/QtAudioDevice.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/media/AudioOutput.h"
#include "platform/services/DesktopMailClient.h"
#include "platform/services/HelpCenter.h"
#include "platform/services/MailComposer.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/Window.h"
#include "studio/audio/SBAudioExportMixer.h"
#include "studio/common/SBHelpPage.h"
#include "studio/common/SBHostServices.h"
#include "studio/common/SBVocalyneProgressView.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/editor/SBVocalyneEditorController.h"
#include "studio/overlays/SBWatermark.h"
#include "studio/post/SBAppPostShareController.h"
#include "studio/preview/SBPromotionMovieView.h"
#include "studio/project/SBClipAsset.h"
#include "studio/project/SBVocalyneAsset.h"
#include "studio/recording/SBVocalyneRecordSettingsController.h"
#include "studio/share/picker/SBMediaPickerController.h"
#include "studio/shareoptions/SBAppLoginWithShareController.h"
#include "studio/shareoptions/SBAppPostOptionsShareController.h"
#include "studio/songs/SBSongAudioController.h"
#include "studio/songs/SBVocalyneEditorBackgroundAudioController.h"
#include "studio/songs/SBVocalyneSearchSongController.h"
#include "studio/start/SBVocalyneEditLaterSave.h"
#include "studio/start/SBVocalyneProjectReopen.h"

#include <QDir>

namespace {
// Closes the information screen's stack when its Done is pressed.
class InformationCloser : public SBAppSettingsControllerDelegate {
 public:
  void sbAppSettingsControllerDidCancel(SBAppSettingsController& controller) override {
    // A screen that is not in a navigation stack has nothing to close, so the press is then
    // ignored.
    if (auto* stack = controller.navigationController()) stack->dismiss(true);
  }
};

// The information screen in its own navigation stack, with the studio's black bars.
std::shared_ptr<platform::ui::NavigationController> informationStack() {
  using namespace platform::ui;
  // The settings screen gets only a raw pointer to its delegate, so the closer has to outlive
  // every such screen. It keeps no state and is told which controller was cancelled, so one static
  // object serves all stacks.
  static InformationCloser closer;
  auto settings = SBAppSettingsController::create();
  settings->setSettingsDelegate(&closer);
  auto navigation = sbAppBlackBarStack(settings);
  navigation->navigationBar().titleLabel().setTextColor(Qt::white);
  return navigation;
}

// The working project's takes as the input/output screen's monitor mix plays them.
std::optional<SBHostServices::MonitorMixProject> monitorMixProject() {
  // No working project gives nullopt, while a project without takes gives a mix with its video and
  // an empty clip list. Callers can tell the two apart.
  const auto project = SBVocalyneAsset::workingVocalyneAsset();
  if (!project) return std::nullopt;
  SBHostServices::MonitorMixProject mix{project->videoURL(), {}};
  for (const auto& clip : project->sortedClips()) mix.clips.push_back({clip->volume(), clip->filteredStereoAudioURL()});
  return mix;
}

void renderClipAudio(const QVariantMap& item, const QUrl& destination, int bitRate,
                     SBHostServices::AudioRenderCompletion completion) {
  // Each render makes its own mixer from the item, so no mixer is shared between two renders.
  SBAudioExportMixer(item).recordAudioToURL(destination, bitRate, std::move(completion));
}

// The help centre's articles, a page of the program's own, over whatever is on screen.
void presentHelpCenter() {
  // The page goes on the topmost presented controller, so it also appears above a sheet that is
  // already open. Without a key window or a controller the request is dropped.
  platform::ui::Window* window = platform::ui::Application::shared().keyWindow();
  platform::ui::ViewController* top = window ? window->topPresentedViewController() : nullptr;
  if (!top) return;
  sbPresentHelpPage(
      *top, platform::foundation::Bundle::main().urlForResource(QStringLiteral("HelpCenter"), QStringLiteral("html")));
}
// The start menu's "Join Collaboration": the social root closes the studio and shows
// the open collaborations, with the collaboration settings open the first time.
void joinCollaboration(platform::ui::ViewController&) {
  SBSonbrixTabBarController* root = SBAppSessionHost::socialRoot();
  // Leaving here comes before the flag is touched, so a tap that finds no social root does not use
  // up the first-time display.
  if (!root) return;
  SBVocalyneSettings& studio = SBVocalyneSettings::sharedSettings();
  // Read before the flag is set, because the value is still needed for the call below. The first
  // successful tap passes true and stores the flag; the next one reads it and passes false.
  const bool firstTime = !studio.didShowCollabOnboard();
  if (firstTime) studio.setDidShowCollabOnboard(true);
  root->displayAvailableCollaborations(firstTime);
}
// Mail is written in the desktop's own mail client, when the desktop has one.
void installDesktopMail() {
  const QString program = platform::services::DesktopMailClient::findProgram();
  // Without a mail program the composer is left as it was, with neither the sending flag nor the
  // hand-over set.
  if (program.isEmpty()) return;
  auto& mail = platform::services::MailComposer::shared();
  mail.setCanSendMail(true);
  const platform::services::DesktopMailClient client(
      program, QDir(platform::foundation::StandardPaths::caches()).filePath(QStringLiteral("Mail Attachments")));
  // The client is captured by value: the local one is gone by the time a message is handed over.
  mail.setHandOver([client](const platform::services::MailComposer::Message& message) { return client.open(message); });
}
}  // namespace

namespace SBAppHostServices {

// The system's sound hardware; without a sound server a null device that keeps
// real time, so recording and playback move as they would on hardware.
void installSoundDevice() {
  std::shared_ptr<platform::audio::AudioDevice> device = platform::audio::QtAudioDevice::createIfAvailable();
  if (!device) {
    // Kept under its concrete type until it is set up, since the input list and the clock are
    // configured on the null device before it moves into the general pointer.
    auto silent = std::make_shared<platform::audio::NullAudioDevice>();
    platform::audio::AudioPortDescription input{platform::audio::AudioPortType::BuiltInMic,
                                                QStringLiteral("No Sound Input (silent)"),
                                                QStringLiteral("silent-input"),
                                                {QString()},
                                                {}};
    // The input is marked silent as well as named so, which lets code test the flag and not the
    // text shown to people.
    input.silent = true;
    silent->setAvailableInputs({input});
    silent->runOnHostClock();
    device = std::move(silent);
  }
  platform::audio::AudioSession::setDevice(std::move(device));
}

// Takes the device, sample rate and buffer size from the session as they stand at this call, so
// installSoundDevice has to run first. The output always has 2 channels. install() does not call
// this; whoever starts the program does so separately.
void installSoundOutput() {
  const auto& session = platform::audio::AudioSession::sharedInstance();
  platform::media::AudioOutput::setDefaultOutput(std::make_shared<platform::audio::DeviceAudioOutput>(
      session.device(), platform::media::AudioOutputFormat{session.sampleRate(), 2, session.framesPerBuffer()}));
}

void install() {
  installSoundDevice();
  installServices();
}

// Hooks of folders not built yet stay empty.
void installServices() {
  // The hooks are gathered in a local table and moved into place in one step further down.
  // Anything that adds a hook, including the two installInto calls, has to come before that move,
  // or it would write to a table that is no longer used.
  SBHostServices::Hooks hooks;
  // The screen hooks build a new controller on each call, so no screen's state carries over from
  // an earlier showing through them.
  hooks.settingsScreen = [] { return informationStack(); };
  hooks.recordSettingsScreen = [] { return SBVocalyneRecordSettingsController::create(); };
  hooks.guideSongPane = [] { return SBSongAudioController::create(); };
  hooks.clipAudioRenderer = &renderClipAudio;
  hooks.monitorMixProject = &monitorMixProject;
  // Asked of the session on each call, so the answer follows a change of gain made after
  // installation.
  hooks.inputGain = [] { return double(platform::audio::AudioSession::sharedInstance().inputGain()); };
  hooks.singleClipProject = [] {
    const auto project = SBVocalyneAsset::workingVocalyneAsset();
    // No working project counts as false, the same answer as a project that is not a single grid.
    return project && project->isSingleGrid();
  };
  hooks.resetWatermarkForNewProject = &SBWatermark::resetWatermarkForNewProject;
  hooks.editorScreen = [] { return SBVocalyneEditorController::create(); };
  hooks.songSearchScreen = [] { return SBVocalyneSearchSongController::create(); };
  hooks.backgroundAudioScreen = [] { return SBVocalyneEditorBackgroundAudioController::create(); };
  hooks.mediaPickerScreen = [] { return SBMediaPickerController::create(); };
  hooks.shareOptionsScreen = [] { return SBAppPostOptionsShareController::create(); };
  hooks.postShareScreen = [] { return SBAppPostShareController::create(); };
  hooks.loginWithShareScreen = [] { return SBAppLoginWithShareController::create(); };
  hooks.progressOverlayView = [] { return std::make_shared<SBVocalyneProgressView>(); };
  hooks.setPostToFeed = [](bool on) { SBSettings::sharedInstance().setFeatureToSonbrix(on); };
  hooks.moviePlayerView = [] { return std::make_shared<SBPromotionMovieView>(); };
  hooks.joinCollaboration = &joinCollaboration;
  hooks.signedInUser = [] {
    const auto session = SBSession::sharedInstance();
    // The user is read only from a running session whose user is registered. A missing session, an
    // unregistered one or a missing user all end as an empty string, so callers have one case to
    // test for signed out.
    const auto user = session && session->userIsRegisterd() ? session->user() : nullptr;
    return user ? user->userId : QString();
  };
  // The start menu saves only for a signed-in user, so a session is running by then.
  SBVocalyneEditLaterSave::create([] { return SBSessionModel::create(SBSession::sharedInstance()->registry()); },
                                  SBSettings::sharedInstance())
      ->installInto(hooks);
  // Collaborate and import links name their post only once the session is running.
  SBVocalyneProjectReopen::create([] { return SBSession::sharedInstance(); })->installInto(hooks);
  // The table is moved from here and must not be read or written afterwards.
  SBHostServices::install(std::move(hooks));
  // The presenter ignores the map it is given, so every request for help opens the same page.
  platform::services::HelpCenter::shared().setPresenter([](const QVariantMap&) { presentHelpCenter(); });
  installDesktopMail();
  SBAppSonbrixHost::install();
  SBModelFactory::installForSessionModels();
  SBShareFeature::install();
  SBVineFeature::install();
  SBInstagramFeature::install();
  SBAccountFeature::install();
  SBKitScreens::install();
  SBFeedFeature::install();
  SBPeopleFeature::install();
  SBCommentsFeature::install();
  SBCollabFeature::install();
  SBActivityFeature::install();
  SBDiscoverFeature::install();
  SBRadioFeature::install();
  // A tagged song opens in the same store, with the same token, as the studio's songs.
  const auto& studio = SBVocalyneSettings::sharedSettings();
  // These three values are read from the studio's settings once, at installation; a later change
  // there does not reach the store by itself.
  SBMusicStore::shared().host = studio.musicStoreWebHost();
  SBMusicStore::shared().redirectHost = studio.musicStoreRedirectHost();
  SBMusicStore::shared().affiliateToken = studio.musicStoreAffiliateToken();
  SBAppSessionHost::install();
}

}  // namespace SBAppHostServices
