#pragma once

#include "platform/audio/AudioPort.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/lists/TableView.h"
#include "studio/common/SBViewController.h"
#include "studio/recording/SBVocalyneRecordSettingsView.h"

#include <memory>
#include <vector>

// The microphone settings, opened from the information screen: splitting a mono
// microphone to stereo, playing through the speaker without headphones, the
// recording sample rate, the faster recording path and the sound input takes record
// from (the desktop's default, or one the person picks by its desktop name). Each control stores its
// setting at once; a sample-rate choice converts the metronome loop, the backing
// song and the working project's audio behind a loading overlay, with the whole
// app's touches held until the conversion has called back. Main thread only.
class SBVocalyneRecordSettingsController : public SBViewController,
                                           public platform::ui::TableViewDataSource,
                                           public platform::ui::TableViewDelegate {
 public:
  static inline const QString cardCellIdentifier = QStringLiteral("SBAppSettingsCardCellID");
  enum Section { monoSection = 0, speakerSection = 1, frequencySection = 2, fasterPathSection = 3, inputSection = 4 };
  enum FrequencyButton { fortyFourButtonTag = 1, fortyEightButtonTag = 2 };

  // The screen as the storyboard makes it.
  static std::shared_ptr<SBVocalyneRecordSettingsController> create();

  SBVocalyneRecordSettingsView& recordSettingsView();

  void loadView() override;
  void viewDidLoad() override;

  int numberOfSections(platform::ui::TableView&) override { return 5; }
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  // A row of the input section: the first follows the desktop's default input, each
  // other records from one input; the choice is stored and takes effect at once.
  void didSelectRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;
  // "Record From" above the inputs; no title above the other sections.
  double heightForHeader(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& tableView, int section) override;

  // Tag 0 mono split, 1 speaker without headphones, any other the faster path.
  void didSwitchMicroPhoneSetting(const platform::ui::Switch& sender);
  // Stores the rate of the tapped button and converts the audio files to it.
  void didPressRecordFrequency(const platform::ui::Button& sender);

 private:
  SBVocalyneRecordSettingsController();
  std::shared_ptr<platform::ui::TableViewCell> switchRow(platform::ui::TableView& tableView, int section);
  std::shared_ptr<platform::ui::TableViewCell> noteRow(platform::ui::TableView& tableView, int section);
  std::shared_ptr<platform::ui::TableViewCell> frequencyRow(platform::ui::TableView& tableView);
  std::shared_ptr<platform::ui::TableViewCell> inputRow(platform::ui::TableView& tableView, int row);
  void paintFrequencyButtons();
  // "The desktop's default input", with the input's name once the desktop names one.
  QString defaultInputRowName() const;
  void reloadInputs();

  std::vector<platform::audio::AudioPortDescription> inputs_;  // as listed at the last route change
  platform::foundation::Observation routeChangeObservation_;
};
