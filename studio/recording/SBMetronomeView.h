#pragma once

#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/views/Label.h"
#include "studio/recording/SBMetronomeSignatureButton.h"

#include <array>
#include <memory>

// The metronome pane: the play-while-recording switch and the four time
// signatures above, the tempo (field, slider from 60 to 180, minus and plus) and
// the preview button below, and the dimmed overlay for typing a tempo. Main thread only.
class SBMetronomeView : public platform::ui::View {
 public:
  SBMetronomeView();

  // Styles every part once: fonts, colours, texts and accessibility.
  void awakeFromNib();
  void layoutSubviews() override;
  // Fades the tempo entry overlay in (un-hidden first) or out (hidden after), over 0.3 s.
  void showBPMInputField(bool show);

  platform::ui::View& tempoSignatureView() const { return *tempoSignatureView_; }
  platform::ui::Label& tempoTitleLabel() const { return *tempoTitleLabel_; }
  platform::ui::Label& playRecordingLabel() const { return *playRecordingLabel_; }
  platform::ui::Switch& metronomeOnSwitch() const { return *metronomeOnSwitch_; }
  platform::ui::Label& signatureTitleLabel() const { return *signatureTitleLabel_; }
  platform::ui::Label& metronomeInfoLabel() const { return *metronomeInfoLabel_; }
  // One over four to four over four, in order.
  SBMetronomeSignatureButton& signatureButton(int index) const { return *signatureButtons_.at(index); }
  SBMetronomeSignatureButton& oneFourthButton() const { return signatureButton(0); }
  SBMetronomeSignatureButton& twoFourthButton() const { return signatureButton(1); }
  SBMetronomeSignatureButton& threeFourthButton() const { return signatureButton(2); }
  SBMetronomeSignatureButton& fourFourButton() const { return signatureButton(3); }
  platform::ui::View& bpmView() const { return *bpmView_; }
  platform::ui::Label& bpmTitleLabel() const { return *bpmTitleLabel_; }
  platform::ui::Button& minusBPMButton() const { return *minusBPMButton_; }
  platform::ui::Button& plusBPMButton() const { return *plusBPMButton_; }
  // Shows the tempo; a tap on it opens the entry instead of editing it.
  platform::ui::TextField& bpmTextField() const { return *bpmTextField_; }
  platform::ui::Label& minBPMLabel() const { return *minBPMLabel_; }
  platform::ui::Label& maxBPMLabel() const { return *maxBPMLabel_; }
  platform::ui::Slider& bpmSlider() const { return *bpmSlider_; }
  platform::ui::Button& playMetronomeButton() const { return *playMetronomeButton_; }
  platform::ui::View& bpmInputView() const { return *bpmInputView_; }
  platform::ui::View& bpmInputBackgroundView() const { return *bpmInputBackgroundView_; }
  platform::ui::TextField& bpmInputField() const { return *bpmInputField_; }
  platform::ui::Layer& lineLayer() const { return *lineLayer_; }

 private:
  std::shared_ptr<platform::ui::View> tempoSignatureView_;
  std::shared_ptr<platform::ui::Label> tempoTitleLabel_;
  std::shared_ptr<platform::ui::Label> playRecordingLabel_;
  std::shared_ptr<platform::ui::Switch> metronomeOnSwitch_;
  std::shared_ptr<platform::ui::Label> signatureTitleLabel_;
  std::shared_ptr<platform::ui::Label> metronomeInfoLabel_;
  std::array<std::shared_ptr<SBMetronomeSignatureButton>, 4> signatureButtons_;
  std::shared_ptr<platform::ui::View> bpmView_;
  std::shared_ptr<platform::ui::Label> bpmTitleLabel_;
  std::shared_ptr<platform::ui::Button> minusBPMButton_;
  std::shared_ptr<platform::ui::Button> plusBPMButton_;
  std::shared_ptr<platform::ui::TextField> bpmTextField_;
  std::shared_ptr<platform::ui::Label> minBPMLabel_;
  std::shared_ptr<platform::ui::Label> maxBPMLabel_;
  std::shared_ptr<platform::ui::Slider> bpmSlider_;
  std::shared_ptr<platform::ui::Button> playMetronomeButton_;
  std::shared_ptr<platform::ui::View> bpmInputView_;
  std::shared_ptr<platform::ui::View> bpmInputBackgroundView_;
  std::shared_ptr<platform::ui::TextField> bpmInputField_;
  std::shared_ptr<platform::ui::Layer> lineLayer_;
};
