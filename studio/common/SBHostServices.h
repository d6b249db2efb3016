#pragma once

#include "platform/foundation/Error.h"
#include "platform/image/Image.h"
#include "platform/ui/controllers/ViewController.h"
#include "studio/common/SBMoviePlayerView.h"
#include "studio/common/SBPhotoPickerItem.h"
#include "studio/common/SBProgressOverlayView.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What the studio borrows from the application that hosts it: answers that come from
// subsystems wired above the studio (the service session, the audio session, the video
// filters, screens of later folders). The application installs them once at start;
// until then, and for every hook left empty, each question answers its fallback.
// Any thread may ask; the hooks themselves run on the asking thread.
class SBHostServices {
 public:
  // (result, error, progress): (none, none, fraction below 1) while rendering, then
  // once (the render item, none, 1) or (none, the error, 1), on the main thread.
  using AudioRenderCompletion =
      std::function<void(const std::optional<QVariantMap>& result,
                         const std::optional<platform::foundation::Error>& error, double progress)>;

  // The working project's sound as the monitor mix plays it: its composite video
  // (read for its length) and, per clip in spot order, its volume and its stereo
  // render with effects (empty when it has none).
  struct MonitorMixClip {
    double volume = 0;
    QUrl url;
  };
  struct MonitorMixProject {
    QUrl videoURL;
    std::vector<MonitorMixClip> clips;
  };

  struct Hooks {
    // The signed-in service user's id; a null string when signed out.
    std::function<QString()> signedInUser = {};
    // The audio input's gain, 0 to 1.
    std::function<double()> inputGain = {};
    // Whether the working project has fewer than two clips.
    std::function<bool()> singleClipProject = {};
    // Runs a still image through the video filter of that number; the colour-tint
    // filter (17) colours it with `tint`.
    std::function<platform::image::Image(const platform::image::Image& image, int filterType,
                                         const platform::image::Image& tint)>
        imageFilter = {};
    // Renders one clip's audio with its effects (clip effect metadata with "url")
    // into `destination` at `bitRate`; without it, effect changes stay pending.
    std::function<void(const QVariantMap& item, const QUrl& destination, int bitRate, AudioRenderCompletion completion)>
        clipAudioRenderer = {};
    // The working project for the recording monitor mix; none when no project is open.
    std::function<std::optional<MonitorMixProject>()> monitorMixProject = {};
    // The microphone settings screen shown from the information screen.
    platform::ui::ViewController::DestinationFactory recordSettingsScreen = {};
    // The system photo picker of the camera's guide video and the watermark picture.
    SBPhotoPickerFactory photoPicker = {};
    // The guide-song pane of the metronome and song settings; its controller
    // implements SBSongAudioPane. Empty: that pane stays empty.
    platform::ui::ViewController::DestinationFactory guideSongPane = {};

    // Screens the start menu opens: the editor (its controller implements
    // SBEditorScreenInput), the new-project song step, the sign-in screen and the
    // information screen. An empty factory leaves that way closed.
    platform::ui::ViewController::DestinationFactory editorScreen = {};
    platform::ui::ViewController::DestinationFactory songSearchScreen = {};
    platform::ui::ViewController::DestinationFactory loginWithShareScreen = {};
    platform::ui::ViewController::DestinationFactory settingsScreen = {};
    // Screens the editor opens: the post screen (implements SBPostShareScreenInput), the
    // share-destination grid (SBShareOptionsScreenInput), the media picker
    // (SBMediaPickerScreenInput) and the background-song screen (SBBackgroundAudioScreenInput).
    // The editor opens the sign-in screen above too; it implements SBLoginWithShareScreenInput.
    platform::ui::ViewController::DestinationFactory postShareScreen = {};
    platform::ui::ViewController::DestinationFactory shareOptionsScreen = {};
    platform::ui::ViewController::DestinationFactory mediaPickerScreen = {};
    platform::ui::ViewController::DestinationFactory backgroundAudioScreen = {};
    // The posted-project flows the start menu hands work to: a collaborate or import
    // link's post id, joining a collaboration, saving the unfinished project for later.
    std::function<void(platform::ui::ViewController& startMenu, const QString& postID)> collaborateRequest = {};
    std::function<void(platform::ui::ViewController& startMenu, const QString& postID)> importRequest = {};
    std::function<void(platform::ui::ViewController& startMenu)> joinCollaboration = {};
    std::function<void(platform::ui::ViewController& startMenu)> saveForLater = {};
    std::function<void(platform::ui::ViewController& startMenu)> cancelSaveForLater = {};
    // Closes the studio when no screen presented its stack: then the studio is the whole
    // program, and closing it ends the program. Empty: Cancel on the start menu does nothing.
    std::function<void()> closeStudio = {};
    // Forgets the watermark a previous project used.
    std::function<void()> resetWatermarkForNewProject = {};
    // The service library's switch for posting to the feed.
    std::function<void(bool)> setPostToFeed = {};
    // Whether the device can capture from two cameras at once; false when unanswered.
    std::function<bool()> isMultiCamSupported = {};
    // Views of the composition and editor folders; null when not installed.
    std::function<std::shared_ptr<SBMoviePlayerView>()> moviePlayerView = {};
    std::function<std::shared_ptr<SBProgressOverlayView>()> progressOverlayView = {};
  };

  // Replaces every hook; tests install what they need and `install({})` afterwards.
  static void install(Hooks hooks);
  static Hooks hooks();

  // Null when no one is signed in or no session is installed.
  static QString signedInUser();
  // Full gain (1.0) until an audio session is installed.
  static double inputGain();
  // NO until a project store is installed.
  static bool singleClipProject();
};
