#pragma once

#include "platform/foundation/Error.h"
#include "platform/image/Image.h"
#include "platform/ui/controllers/ViewController.h"

#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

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
    // The microphone settings screen shown from the information screen.
    platform::ui::ViewController::DestinationFactory recordSettingsScreen = {};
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
