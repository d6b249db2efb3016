#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/views/AttributedString.h"
#include "studio/common/SBViewController.h"
#include "studio/recording/SBInputChannelLayout.h"
#include "studio/recording/SBVocalyneInputView.h"

#include <memory>
#include <optional>

class SBCameraView;
class SBInputGainMeter;
class SBVocalyneInputViewController;
class SBVocalyneInputOutputLatencyWarnCell;

class SBVocalyneInputViewControllerDelegate {
 public:
  virtual ~SBVocalyneInputViewControllerDelegate() = default;
  // The user closed the screen; the delegate dismisses it and rebuilds its camera.
  virtual void sbInputLevelControllerDidCancel(SBVocalyneInputViewController& controller) = 0;
};

// The input and output settings, opened from the camera screen between takes:
// the microphone's gain and level, monitoring and the monitor mix (level and ear
// of the microphone, the metronome or guide music and the recorded takes), the
// port names and latencies with a warning when one is large, and for a
// multi-channel interface the buffer size and each channel's routing. While it
// shows, a live mix plays through its own gain meter; every change is stored at
// once. Main thread only.
class SBVocalyneInputViewController : public SBViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate {
 public:
  static inline const QString setupEvent = QStringLiteral("InputMicHeadPhonesSettingsSetup");
  enum Section {
    inputHeaderSection = 0,
    inputWarningSection = 1,
    gainSection = 2,
    monitorSection = 3,
    monitorVolumeSection = 4,
    outputHeaderSection = 5,
    outputWarningSection = 6,
    metronomeVolumeSection = 7,
    videoVolumeSection = 8,
    channelHeaderSection = 9,
    bufferSection = 10,
    channelSection = 11,
    sectionCount = 12,
  };
  // Seconds between level readings.
  static constexpr double meterPeriod = 0.03;
  // A port latency of this many whole milliseconds, or more, is warned about.
  static constexpr int latencyWarningMilliseconds = 21;

  // The screen as the storyboard makes it.
  static std::shared_ptr<SBVocalyneInputViewController> create();
  ~SBVocalyneInputViewController() override;

  SBVocalyneInputView& inputView();
  // Non-owning; cleared when the screen is closed.
  SBVocalyneInputViewControllerDelegate* inputLevelDelegate() const { return inputLevelDelegate_; }
  void setInputLevelDelegate(SBVocalyneInputViewControllerDelegate* delegate) { inputLevelDelegate_ = delegate; }
  // The camera screen's capture view, held weakly: it answers for the ports and keeps channel layouts.
  void setCameraView(std::weak_ptr<SBCameraView> cameraView) { cameraView_ = std::move(cameraView); }
  std::shared_ptr<SBCameraView> cameraView() const { return cameraView_.lock(); }
  const std::optional<SBInputChannelLayout>& activeChannelLayout() const { return activeChannelLayout_; }
  void setActiveChannelLayout(std::optional<SBInputChannelLayout> layout) { activeChannelLayout_ = std::move(layout); }
  SBInputGainMeter& inputGain() const { return *inputGain_; }
  bool shouldScrollToActiveChannels() const { return shouldScrollToActiveChannels_; }
  void setShouldScrollToActiveChannels(bool scroll) { shouldScrollToActiveChannels_ = scroll; }
  bool shouldShowMicrophoneLatency() const { return shouldShowMicrophoneLatency_; }
  bool shouldShowSoundLatency() const { return shouldShowSoundLatency_; }
  bool shouldEnableGainMeter() const { return shouldEnableGainMeter_; }

  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  int numberOfSections(platform::ui::TableView&) override { return sectionCount; }
  int numberOfRows(platform::ui::TableView& tableView, int section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& tableView,
                                                          const platform::ui::IndexPath& indexPath) override;
  double heightForRow(platform::ui::TableView& tableView, const platform::ui::IndexPath& indexPath) override;

  void didPressDoneButton();
  void didChangeMicInputGanControl(const platform::ui::Slider& slider);
  void didChangeSliderControl(const platform::ui::Slider& slider);
  void didChangePanControl(const platform::ui::Button& button);
  void didSwitchMonitor(bool on);
  void didChangeChannelSwitch(const platform::ui::Switch& channelSwitch);
  void didChangeChannelOutputPanControl(const platform::ui::Button& button);
  void didChangeAudioBufferSize(const platform::ui::Button& button);
  void didPressWarningDetails(SBVocalyneInputOutputLatencyWarnCell& row, const QPointF& point);

  void checkLatencyWarningDisplay();
  void showHeadPhonesWarning();
  platform::ui::AttributedString getLatencyInputWarningString() const;
  platform::ui::AttributedString getLatencyOutputWarningString() const;
  platform::ui::AttributedString getAudioBufferInfoString() const;
  void handleWebkitDisplayForLatencyWarning();
  void microphoneRouteChanged();

  // "Audio Latency: %.2fms": the port latency plus one IO buffer at the session's rate.
  QString latencyText(double portLatency) const;

 private:
  SBVocalyneInputViewController();
  bool layoutHasChannels() const;
  platform::ui::TableView& table();
  platform::ui::TableViewCell* visibleRow(int section, int row = 0);
  void reloadTable();
  void showLevel(double level);
  void markMonitorDivider();
  // The sentence, the two spaces and "Learn More", with the link's start kept.
  platform::ui::AttributedString warningString(const QString& sentence) const;
  void storeChannelLayout();

  std::shared_ptr<platform::ui::TableViewCell> headerRow(platform::ui::TableView& tableView, int section);
  std::shared_ptr<platform::ui::TableViewCell> warningRow(platform::ui::TableView& tableView, int section);
  std::shared_ptr<platform::ui::TableViewCell> gainRow(platform::ui::TableView& tableView);
  std::shared_ptr<platform::ui::TableViewCell> monitorRow(platform::ui::TableView& tableView);
  std::shared_ptr<platform::ui::TableViewCell> volumeRow(platform::ui::TableView& tableView, int section);
  std::shared_ptr<platform::ui::TableViewCell> bufferRow(platform::ui::TableView& tableView);
  std::shared_ptr<platform::ui::TableViewCell> channelRow(platform::ui::TableView& tableView, int channel);

  SBVocalyneInputViewControllerDelegate* inputLevelDelegate_ = nullptr;
  std::weak_ptr<SBCameraView> cameraView_;
  std::optional<SBInputChannelLayout> activeChannelLayout_;
  std::unique_ptr<SBInputGainMeter> inputGain_;
  bool shouldScrollToActiveChannels_ = false;
  bool shouldShowMicrophoneLatency_ = false;
  bool shouldShowSoundLatency_ = false;
  bool shouldEnableGainMeter_ = true;
  platform::foundation::Observation routeChangeObservation_;
};
