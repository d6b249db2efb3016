#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/TextField.h"
#include "studio/common/SBViewController.h"
#include "studio/recording/SBMetronomeView.h"

#include <memory>

class SBMetronome;

// The metronome pane of the metronome and song settings: the play-while-recording
// switch (exclusive with the guide song's), the time signature, the tempo from 60
// to 180 by slider, step buttons or typed entry, the preview click, and the tempo
// stored with the current project. Every change reaches the metronome at once.
// Main thread only.
class SBMetronomeController : public SBViewController, public platform::ui::TextFieldDelegate {
 public:
  // The screen as the storyboard makes it.
  static std::shared_ptr<SBMetronomeController> create();
  ~SBMetronomeController() override;

  SBMetronomeView& metronomeView();
  // The camera screen's metronome, held weakly; without one the controls change nothing.
  std::shared_ptr<SBMetronome> metronomePlayer() const { return metronomePlayer_.lock(); }
  void setMetronomePlayer(std::weak_ptr<SBMetronome> metronome) { metronomePlayer_ = std::move(metronome); }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void didSwitchMetronome();
  void didSelectTimeSignature(const platform::ui::Control& sender);
  void didSlideMetronomeBPM();
  void didSlideMetronomeBPMFinished();
  void didChangeMetronomeBPM(const platform::ui::Control& sender);
  void didPressMetronomePlay();
  void didSelectBPMDone();
  void didChangeSongPlay();

  void setupMetronomeDisplay();
  void selectMetronomeSignatureView();
  void updateMetronomeBPMWithValue(long long value);
  void enableDisableStepButtonsForValue(long long value);
  void play();
  void pause();
  void checkDisplayMetronomeInfo();

  bool textFieldShouldBeginEditing(platform::ui::TextField& textField) override;
  bool textFieldShouldEndEditing(platform::ui::TextField& textField) override;
  bool textFieldShouldChangeCharacters(platform::ui::TextField& textField, int position, int length,
                                       const QString& replacement) override;

 private:
  SBMetronomeController();
  // The navigation item the entry's Done goes on: the container's when embedded.
  platform::ui::NavigationItem& hostNavigationItem();
  void refreshAccessibilityValues();
  void openBPMEntry();
  // Restarts the preview click so a new tempo or signature is heard at once.
  void replay();

  std::weak_ptr<SBMetronome> metronomePlayer_;
  platform::foundation::Observation songPlayObservation_;
};
