#pragma once

#include "platform/image/Image.h"
#include "platform/ui/controllers/ViewController.h"

#include <QString>

#include <functional>
#include <memory>

// What the studio borrows from the application that hosts it: answers that come from
// subsystems wired above the studio (the service session, the audio session, the video
// filters, screens of later folders). The application installs them once at start;
// until then, and for every hook left empty, each question answers its fallback.
// Any thread may ask; the hooks themselves run on the asking thread.
class SBHostServices {
 public:
  struct Hooks {
    // The signed-in service user's id; a null string when signed out.
    std::function<QString()> signedInUser = {};
    // The audio input's gain, 0 to 1.
    std::function<double()> inputGain = {};
    // Runs a still image through the video filter of that number; the colour-tint
    // filter (17) colours it with `tint`.
    std::function<platform::image::Image(const platform::image::Image& image, int filterType,
                                         const platform::image::Image& tint)>
        imageFilter = {};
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
};
