// How the input and output settings fill their rows and measure them.
#include "studio/recording/SBVocalyneInputViewController.h"

#include "platform/audio/AudioSession.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "studio/audio/SBInputGainMeter.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"
#include "studio/common/SBVocalyneSettings.h"
#include "studio/recording/SBCameraView.h"
#include "studio/recording/SBVocalyneInputAudioBufferCell.h"
#include "studio/recording/SBVocalyneInputAudioChannelCell.h"
#include "studio/recording/SBVocalyneInputGainLevelCell.h"
#include "studio/recording/SBVocalyneInputMonitorCell.h"
#include "studio/recording/SBVocalyneInputOutputLatencyWarnCell.h"
#include "studio/recording/SBVocalyneInputOutputSoundHeaderCell.h"
#include "studio/recording/SBVocalyneInputSoundOutputCell.h"

#include <array>
#include <cmath>

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {
// Fixed row heights, in points. The volume height has to leave room for the ear buttons, which
// SBVocalyneInputSoundOutputCell starts at 104.
constexpr double headerHeight = 54;
constexpr double gainHeight = 88;
constexpr double volumeHeight = 180;
constexpr double channelHeight = 142;
// The paddings are added to a measured text height to give the height of the whole row.
constexpr double warningPadding = 36;
constexpr double monitorPadding = 48;
constexpr double bufferPadding = 102;
// The margins are taken off the table's width before text is measured: a table 375 wide leaves 267
// for a warning and 331 for the buffer text.
constexpr double textMargin = 108;
constexpr double bufferTextMargin = 44;
// The height of the box that text is measured in.
constexpr double textMaximumHeight = 180;
// The frames latencyText() counts when there is no channel layout to make the buffer size setting
// apply.
constexpr int inputViewControllerRowsBuiltInBufferFrames = 1024;
// A stored buffer size below this, such as 0, counts as this many frames.
constexpr int smallestBufferFrames = 256;
// Stands in for a session rate of 0 or less, which could not serve as a divisor.
constexpr double fallbackSampleRate = 44100;
// These are keys, translated where they are used. didPressWarningDetails() takes its link length
// from the same translation that warningString() appends, so both must keep using this one.
const QString learnMore = QStringLiteral("Learn More");
const QString inputWarning = QStringLiteral("The input audio has significant latency.");
const QString outputWarning = QStringLiteral("The output audio has significant latency.");
const QString warningDetail =
    QStringLiteral("This could cause audio delays when playing touch instruments or playing back your video.");

// Covers a missing camera view too, since headerRow() then passes an empty name.
QString orDisconnected(const QString& name) {
  return name.isEmpty() ? localizedString(QStringLiteral("Disconnected")) : name;
}

// Rounded up so that a fraction of a point does not cut the last line: 28.3 becomes 29.
double textHeight(const AttributedString& text, double width) {
  return std::ceil(text.boundingRect({width, textMaximumHeight}).height());
}

// The title, slider and ear labels of the three volume-and-ear rows.
struct VolumeRow {
  // Untranslated keys; volumeRow() translates them as it fills the row.
  const char* title;
  // In the order left, both, right, matching SBEarButtons, because volumeRow() pairs the two by
  // index.
  std::array<const char*, 3> earLabels;
};

// The texts are built once and live for the whole run, so the returned reference stays valid. Any
// section other than the monitor and metronome volumes gets the video texts.
const VolumeRow& volumeRowOfSection(int section) {
  static const VolumeRow monitor{"Monitor Volume",
                                 {"Hear monitor music on left ear", "Hear monitor music on left and right ears",
                                  "Hear monitor music on right ear"}};
  static const VolumeRow metronome{
      "Metronome/Guide Music Volume",
      {"Hear metronome/guide music on left ear", "Hear metronome/guide music on left and right ears",
       "Hear metronome/guide music on right ear"}};
  static const VolumeRow video{
      "Video Sound Volume",
      {"Hear video sound on left ear", "Hear video sound on left and right ears", "Hear video sound on right ear"}};
  if (section == SBVocalyneInputViewController::monitorVolumeSection) return monitor;
  if (section == SBVocalyneInputViewController::metronomeVolumeSection) return metronome;
  return video;
}

// The ear button a stored pan marks: 0 both, -1 left, anything else right.
int earIndexOfPan(long long pan) { return pan == 0 ? 1 : pan == -1 ? 0 : 2; }

// The cast is unchecked: it relies on viewDidLoad() having registered this class under its own
// reuse identifier.
template <typename Row>
std::shared_ptr<Row> dequeue(TableView& tableView) {
  return std::static_pointer_cast<Row>(tableView.dequeueReusableCell(Row::cellReuseIdentifier));
}
}  // namespace

// Optional sections stay in the table with no rows, so the section numbers never shift and can
// serve as tags.
int SBVocalyneInputViewController::numberOfRows(TableView&, int section) {
  switch (section) {
    case inputWarningSection:
      return shouldShowMicrophoneLatency_ ? 1 : 0;
    case outputWarningSection:
      return shouldShowSoundLatency_ ? 1 : 0;
    case monitorVolumeSection:
      // The monitor volume needs both a route other than the speaker and the stored switch on, the
      // same test monitorRow() uses for its switch.
      return !SBCameraView::isSpeakerOutput() && SBVocalyneSettings::sharedSettings().inputMonitorOn() ? 1 : 0;
    case channelHeaderSection:
    case bufferSection:
      return layoutHasChannels() ? 1 : 0;
    case channelSection:
      // The check comes before the dereference, as the layout may be empty. Each available channel
      // gets a row, and the row number is the channel index.
      return layoutHasChannels() ? activeChannelLayout_->availableChannelCount() : 0;
    default:
      return 1;
  }
}

// The grouping of sections has to match cellForRow(), or a row would get another kind's height.
// The default covers the three volume sections.
double SBVocalyneInputViewController::heightForRow(TableView& tableView, const IndexPath& indexPath) {
  const double width = tableView.bounds().width();
  switch (indexPath.section) {
    case inputHeaderSection:
    case outputHeaderSection:
    case channelHeaderSection:
      return headerHeight;
    case inputWarningSection:
      // Measures the same string warningRow() puts in the label, so a longer translation makes the
      // row taller.
      return shouldShowMicrophoneLatency_
                 ? textHeight(getLatencyInputWarningString(), width - textMargin) + warningPadding
                 : 0;
    case outputWarningSection:
      return shouldShowSoundLatency_ ? textHeight(getLatencyOutputWarningString(), width - textMargin) + warningPadding
                                     : 0;
    case gainSection:
      return gainHeight;
    case monitorSection:
      // The explanation is measured at the width left after the margin, so the row grows as the
      // table narrows.
      return textHeight(AttributedString(localizedString(SBVocalyneInputMonitorCell::infoText),
                                         sbAppMediumFontWithSize(12), Qt::white),
                        width - textMargin) +
             monitorPadding;
    case bufferSection:
      return textHeight(getAudioBufferInfoString(), width - bufferTextMargin) + bufferPadding;
    case channelSection:
      return channelHeight;
    default:
      return volumeHeight;
  }
}

// Picks the builder by section. The builders reuse cells, so each has to set everything that
// differs from one use to the next.
std::shared_ptr<TableViewCell> SBVocalyneInputViewController::cellForRow(TableView& tableView,
                                                                         const IndexPath& indexPath) {
  switch (indexPath.section) {
    case inputHeaderSection:
    case outputHeaderSection:
    case channelHeaderSection:
      return headerRow(tableView, indexPath.section);
    case inputWarningSection:
    case outputWarningSection:
      return warningRow(tableView, indexPath.section);
    case gainSection:
      return gainRow(tableView);
    case monitorSection:
      return monitorRow(tableView);
    case bufferSection:
      return bufferRow(tableView);
    case channelSection:
      return channelRow(tableView, indexPath.row);
    default:
      return volumeRow(tableView, indexPath.section);
  }
}

// Adds the time one buffer lasts to the port's latency. With a port latency of 0.01 s, no channels
// and a rate of 44100, 1024 frames add about 0.02322 s and the text ends in 33.22ms. With
// channels, a stored size of 128 and a rate of 48000, the floor of 256 frames gives 15.33ms.
QString SBVocalyneInputViewController::latencyText(double portLatency) const {
  const double sessionRate = platform::audio::AudioSession::sharedInstance().sampleRate();
  const double rate = sessionRate > 0 ? sessionRate : fallbackSampleRate;
  const double frames =
      layoutHasChannels()
          ? double(std::max<qint64>(SBVocalyneSettings::sharedSettings().audioBufferSize(), smallestBufferFrames))
          : inputViewControllerRowsBuiltInBufferFrames;
  return QStringLiteral("%1: %2ms")
      .arg(localizedString(QStringLiteral("Audio Latency")))
      .arg((portLatency + frames / rate) * 1000, 0, 'f', 2);
}

std::shared_ptr<TableViewCell> SBVocalyneInputViewController::headerRow(TableView& tableView, int section) {
  auto row = dequeue<SBVocalyneInputOutputSoundHeaderCell>(tableView);
  const auto camera = cameraView();
  QString name;
  QString detail;
  // The layout is read without a check here, because numberOfRows() gives this section a row only
  // when the layout has channels.
  if (section == channelHeaderSection) {
    name = QStringLiteral("%1: %2").arg(localizedString(QStringLiteral("Input Channels")),
                                        orDisconnected(activeChannelLayout_->channelName()));
    detail = QStringLiteral("%1: %2")
                 .arg(localizedString(QStringLiteral("Channel Count")))
                 .arg(activeChannelLayout_->availableChannelCount());
  } else {
    const bool input = section == inputHeaderSection;
    // Without a camera view the name is empty and reads as disconnected, and the port latency
    // below counts as 0, leaving just the buffer's share.
    const QString port = !camera ? QString() : input ? camera->inputPortName() : camera->outputPortName();
    name = QStringLiteral("%1: %2").arg(
        localizedString(input ? QStringLiteral("Microphone Input") : QStringLiteral("Audio Output")),
        orDisconnected(port));
    detail = latencyText(!camera ? 0 : input ? camera->inputLatency() : camera->outputLatency());
  }
  row->nameOfOutputLabel().setText(name);
  row->audioLatencyLabel().setText(detail);
  // Joins both texts into one label, so the name and its detail are read together.
  row->setAccessibilityLabel(QStringLiteral("%1, %2").arg(name, detail));
  return row;
}

// The link text must stay last: didPressWarningDetails() finds it by counting back from the end of
// the string.
AttributedString SBVocalyneInputViewController::warningString(const QString& sentence) const {
  const QString message = QStringLiteral("%1 %2").arg(localizedString(sentence), localizedString(warningDetail));
  AttributedString text(message + QStringLiteral("  "), sbAppRegularFontWithSize(12), Qt::black);
  text.append(localizedString(learnMore), sbAppRegularFontWithSize(11), sbAppDarkTextColor());
  return text;
}

AttributedString SBVocalyneInputViewController::getLatencyInputWarningString() const {
  return warningString(inputWarning);
}

AttributedString SBVocalyneInputViewController::getLatencyOutputWarningString() const {
  return warningString(outputWarning);
}

// Puts the two buffer hints on separate lines, with the link text after the second. heightForRow()
// measures this string; bufferRow() does not set it.
AttributedString SBVocalyneInputViewController::getAudioBufferInfoString() const {
  return AttributedString(
      QStringLiteral("%1\n%2  %3")
          .arg(localizedString(SBVocalyneInputAudioBufferCell::lowerSizeText),
               localizedString(SBVocalyneInputAudioBufferCell::higherSizeText), localizedString(learnMore)),
      sbAppRegularFontWithSize(12), Qt::white);
}

std::shared_ptr<TableViewCell> SBVocalyneInputViewController::warningRow(TableView& tableView, int section) {
  auto row = dequeue<SBVocalyneInputOutputLatencyWarnCell>(tableView);
  Label& label = row->warningLabel();
  label.setAttributedText(section == inputWarningSection ? getLatencyInputWarningString()
                                                         : getLatencyOutputWarningString());
  // A reused cell keeps its recognizer. Adding another on each fill would make one tap open the
  // help page several times.
  if (label.gestureRecognizers().empty()) {
    const std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // A bare pointer, because the recognizer sits on a label of this very cell; a shared one would
    // make the cell keep itself alive.
    SBVocalyneInputOutputLatencyWarnCell* target = row.get();
    label.addGestureRecognizer(std::make_shared<TapGestureRecognizer>([weakSelf, target](GestureRecognizer& tap) {
      const auto self = std::static_pointer_cast<SBVocalyneInputViewController>(weakSelf.lock());
      // Acts when the tap ends, with the point in the label's own coordinates, as the character
      // lookup expects.
      if (self && tap.state() == GestureRecognizer::State::Ended)
        self->didPressWarningDetails(*target, tap.locationInView(&target->warningLabel()));
    }));
  }
  return row;
}

// Only the "Learn More" at the end of the warning opens the help page.
void SBVocalyneInputViewController::didPressWarningDetails(SBVocalyneInputOutputLatencyWarnCell& row,
                                                           const QPointF& point) {
  const Label& label = row.warningLabel();
  const QString text = label.attributedText().string();
  const int index = label.characterIndexAtPoint(point);
  // The length of the translated link is used, not that of the key. With a text of 130 characters
  // and a link of 10, indexes 120 to 129 open the page; an index of -1 fails the first test.
  const auto linkStart = text.size() - localizedString(learnMore).size();
  if (index >= linkStart && index < text.size()) handleWebkitDisplayForLatencyWarning();
}

std::shared_ptr<TableViewCell> SBVocalyneInputViewController::gainRow(TableView& tableView) {
  auto row = dequeue<SBVocalyneInputGainLevelCell>(tableView);
  Slider& slider = row->inputLevelSlider();
  // Cells are reused, so the action is added just once; a second one would run the handler twice
  // per change.
  if (!slider.hasActions()) {
    slider.addAction(ValueChanged | TouchUpInside | TouchUpOutside,
                     [this](Control& sender) { didChangeMicInputGanControl(static_cast<Slider&>(sender)); });
  }
  slider.setEnabled(shouldEnableGainMeter_);
  slider.setTag(1);
  // The reverse of didChangeMicInputGanControl(): a gain of 0.75 on a slider ending at 4 puts it
  // at 3.
  slider.setValue(inputGain_->gain() * slider.maximumValue());
  // When the input's gain cannot be set, the slider is disabled, the notice appears and the level
  // bar fades to a tenth of its opacity.
  row->featureNotAvailableLabel().setHidden(shouldEnableGainMeter_);
  row->inputProgressView().setAlpha(shouldEnableGainMeter_ ? 1 : 0.1);
  row->inputLabel().setText(QStringLiteral("%1:").arg(localizedString(QStringLiteral("Microphone Input Gain"))));
  return row;
}

std::shared_ptr<TableViewCell> SBVocalyneInputViewController::monitorRow(TableView& tableView) {
  auto row = dequeue<SBVocalyneInputMonitorCell>(tableView);
  Switch& monitor = row->monitorSwitch();
  if (!monitor.hasActions())
    monitor.addAction(TouchUpInside,
                      [this](Control& sender) { didSwitchMonitor(static_cast<Switch&>(sender).isOn()); });
  // On speaker output the switch shows off whatever the setting says; the setting itself is left
  // alone.
  monitor.setOn(!SBCameraView::isSpeakerOutput() && SBVocalyneSettings::sharedSettings().inputMonitorOn());
  row->lineDivider().setHidden(!monitor.isOn());
  return row;
}

std::shared_ptr<TableViewCell> SBVocalyneInputViewController::volumeRow(TableView& tableView, int section) {
  auto row = dequeue<SBVocalyneInputSoundOutputCell>(tableView);
  const VolumeRow& texts = volumeRowOfSection(section);
  const QString title = localizedString(QString::fromLatin1(texts.title));
  Slider& slider = row->outputSlider();
  // The slider's check stands for the ear buttons as well, since all four get their actions
  // together on the first fill.
  if (!slider.hasActions()) {
    slider.addAction(ValueChanged | TouchUpInside | TouchUpOutside,
                     [this](Control& sender) { didChangeSliderControl(static_cast<Slider&>(sender)); });
    for (const auto& ear : row->earButtons())
      ear->addAction(TouchUpInside, [this](Control& sender) { didChangePanControl(static_cast<Button&>(sender)); });
  }
  row->outputLabel().setText(QStringLiteral("%1:").arg(title));
  slider.setAccessibilityLabel(title);
  // One cell may serve different volume sections over time, so the section goes into the tags on
  // every fill and the handlers read it from there instead of capturing it.
  slider.setTag(section);
  for (size_t i = 0; i < row->earButtons().size(); ++i) {
    row->earButtons()[i]->setTag(section);
    row->earButtons()[i]->setAccessibilityLabel(localizedString(QString::fromLatin1(texts.earLabels[i])));
  }
  long long pan = 0;
  // The microphone's multiplier is already on the slider's scale. The other two are stored as
  // shares and scaled up: 0.5 on a slider ending at 4 shows as 2.
  if (section == monitorVolumeSection) {
    slider.setValue(SBVocalyneSettings::sharedSettings().audioInputMultiplier());
    pan = SBVocalyneSettings::sharedSettings().audioInputPan();
  } else if (section == metronomeVolumeSection) {
    slider.setValue(SBVocalyneSettings::sharedSettings().audioMonitorMetronomeVolume() * slider.maximumValue());
    pan = SBVocalyneSettings::sharedSettings().audioMonitorMetronomePan();
  } else {
    slider.setValue(SBVocalyneSettings::sharedSettings().audioMonitorRecordedClipVolume() * slider.maximumValue());
    pan = SBVocalyneSettings::sharedSettings().audioMonitorRecordedClipPan();
  }
  row->lineDivider().setHidden(section == monitorVolumeSection);
  // Stored pans run from -1 to 1 and button indexes from 0 to 2, so -1 marks the first button and
  // 0 the middle one.
  row->setButtonSelectedAtIndex(earIndexOfPan(pan));
  return row;
}

std::shared_ptr<TableViewCell> SBVocalyneInputViewController::bufferRow(TableView& tableView) {
  auto row = dequeue<SBVocalyneInputAudioBufferCell>(tableView);
  for (size_t i = 0; i < SBVocalyneInputAudioBufferCell::sizes.size(); ++i) {
    Button& option = row->optionButton(i);
    if (!option.hasActions())
      option.addAction(TouchUpInside,
                       [this](Control& sender) { didChangeAudioBufferSize(static_cast<Button&>(sender)); });
    // Each option's tag is its buffer size. A stored size that matches no option leaves them all
    // unselected.
    option.setSelected(option.tag() == SBVocalyneSettings::sharedSettings().audioBufferSize());
  }
  return row;
}

std::shared_ptr<TableViewCell> SBVocalyneInputViewController::channelRow(TableView& tableView, int channel) {
  auto row = dequeue<SBVocalyneInputAudioChannelCell>(tableView);
  const QString name = localizedString(QStringLiteral("Input Channel"));
  Switch& channelSwitch = row->outputSwitch();
  // As in volumeRow(), one check on the switch covers the ear buttons too, which get their actions
  // in the same step.
  if (!channelSwitch.hasActions()) {
    channelSwitch.addAction(ValueChanged | TouchUpInside | TouchUpOutside,
                            [this](Control& sender) { didChangeChannelSwitch(static_cast<Switch&>(sender)); });
    for (const auto& ear : row->earButtons()) {
      ear->addAction(TouchUpInside,
                     [this](Control& sender) { didChangeChannelOutputPanControl(static_cast<Button&>(sender)); });
    }
  }
  // Channels are counted from 1 for the user and from 0 in the layout, so index 0 reads as channel
  // 1.
  row->outputLabel().setText(QStringLiteral("%1 %2").arg(name).arg(channel + 1));
  // The tag keeps the zero-based index, which the handlers use both as the row number and as the
  // channel in the layout.
  channelSwitch.setTag(channel);
  const char* earLabels[] = {"Hear channel on left ear", "Hear channel on left and right ears",
                             "Hear channel on right ear"};
  for (size_t i = 0; i < row->earButtons().size(); ++i) {
    row->earButtons()[i]->setTag(channel);
    row->earButtons()[i]->setAccessibilityLabel(
        QStringLiteral("%1 %2, %3").arg(name).arg(channel + 1).arg(localizedString(QString::fromLatin1(earLabels[i]))));
  }
  row->lineDivider().setHidden(false);
  // A pan from -1 to 1 means the channel is active and marks its ear. Any other value is taken as
  // inactive: no ear is marked and the switch is off. The layout is present here, as
  // numberOfRows() gives channel rows only when it has channels.
  const int pan = activeChannelLayout_->panningForChannelIndex(channel);
  if (pan >= -1 && pan <= 1) {
    row->setButtonSelectedAtIndex(earIndexOfPan(pan));
    channelSwitch.setOn(true);
  } else {
    row->deselectAllButtons();
    channelSwitch.setOn(false);
  }
  return row;
}
