#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/views/Label.h"

#include <array>
#include <memory>

// The audio buffer size row of a multi-channel input: five sizes from 256 to 4096
// frames (each button tagged with its size) and what a size trades. Main thread only.
class SBVocalyneInputAudioBufferCell : public platform::ui::TableViewCell {
 public:
  static inline const QString cellReuseIdentifier = QStringLiteral("SBVocalyneInputAudioBufferCellID");
  static constexpr std::array<int, 5> sizes{256, 512, 1024, 2048, 4096};
  static inline const QString lowerSizeText =
      QStringLiteral("Lower size - lower latency but a higher chance of glitches/drop-outs");
  static inline const QString higherSizeText =
      QStringLiteral("Higher size - higher latency but more stability with the audio signal");

  explicit SBVocalyneInputAudioBufferCell(const QString& identifier = cellReuseIdentifier);

  platform::ui::Label& audioBufferLabel() const { return *audioBufferLabel_; }
  // The button of `sizes[index]`.
  platform::ui::Button& optionButton(size_t index) const { return *optionButtons_.at(index); }
  platform::ui::Label& audioBufferInfoLabel() const { return *audioBufferInfoLabel_; }
  platform::ui::View& lineDivider() const { return *lineDivider_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::Label> audioBufferLabel_;
  std::array<std::shared_ptr<platform::ui::Button>, 5> optionButtons_;
  std::shared_ptr<platform::ui::Label> audioBufferInfoLabel_;
  std::shared_ptr<platform::ui::View> lineDivider_;
};
