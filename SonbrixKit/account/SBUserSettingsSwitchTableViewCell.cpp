/*
 * Lays out a title beside a switch and ties the switch to a row view model in both directions. A
 * user's change is written to the row first and then runs the row's select command; changes of the
 * row's state come back through a subscription and move the switch. Height measuring and layout
 * share the same label factory and margins, so they have to change together.
 */
#include "SonbrixKit/account/SBUserSettingsSwitchTableViewCell.h"

#include "SonbrixKit/account/SBUserSettingsItemViewModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/views/Label.h"

#include <cmath>

using namespace platform::ui;

namespace {
// Switch and margins beside the title.
constexpr double titleInset = 50 + 16 + 16;
// 8 above the title and 16 below it, as layoutSubviews places it.
constexpr double rowMargins = 8 + 16;

// Zero lines means no limit, so long titles wrap instead of being cut.
std::shared_ptr<Label> titleLabelFor(const QString& text) {
  auto label = std::make_shared<Label>();
  label->setFont(mediumSonbrixShareFontWithSize(14));
  label->setTextColor(sbProfileTextColor());
  label->setNumberOfLines(0);
  label->setText(text);
  return label;
}
}  // namespace

double SBUserSettingsSwitchTableViewCell::heightInFrame(const QRectF& frame,
                                                        const SBUserSettingsItemViewModel& viewModel) {
  // 1024 only bounds the height. At a frame width of 320 the title may take 320 - 82 = 238; if it
  // measures 33.4 high, the row is 34 + 24 = 58.
  const QSizeF title = titleLabelFor(viewModel.title())->sizeThatFits({frame.width() - titleInset, 1024});
  return std::ceil(title.height()) + rowMargins;
}

SBUserSettingsSwitchTableViewCell::SBUserSettingsSwitchTableViewCell(const QString& reuseIdentifier)
    : TableViewCell(Style::Default, reuseIdentifier),
      titleLabel_(titleLabelFor({})),
      switch_(std::make_shared<Switch>()) {
  // The switch carries the title as its accessibility label, so the label itself is left out to
  // avoid reading it twice.
  titleLabel_->setIsAccessibilityElement(false);
  switch_->setOnTintColor(QColor::fromRgbF(0.114f, 0.643f, 0.718f));
  switch_->addAction(ValueChanged, [this](Control&) { settingsChanged(); });
  contentView().addSubview(titleLabel_);
  contentView().addSubview(switch_);
}

void SBUserSettingsSwitchTableViewCell::setViewModel(std::shared_ptr<SBUserSettingsItemViewModel> viewModel) {
  viewModel_ = std::move(viewModel);
  // Cells are reused: dropping both subscriptions first stops the former row from moving this
  // switch.
  selected_ = {};
  executing_ = {};
  if (!viewModel_) return;
  titleLabel_->setText(viewModel_->title());
  switch_->setAccessibilityLabel(viewModel_->title());
  selected_ = viewModel_->selected().signal().subscribeNext([this](const QVariant& on) {
    if (!on.isNull()) switch_->setOn(on.toBool(), true);
  });
  if (const auto command = viewModel_->selectCommand()) {
    executing_ = command->executing().subscribeNext([this](const QVariant& running) {
      if (!running.isNull()) switch_->setEnabled(!running.toBool());
    });
  }
}

void SBUserSettingsSwitchTableViewCell::settingsChanged() {
  if (!viewModel_) return;
  // Comes before execute(), because the row's select signal reads this state when it is subscribed
  // and passes it on as the value to save.
  viewModel_->selected().setValue(switch_->isOn());
  const auto command = viewModel_->selectCommand();
  if (!command) return;
  command->execute(QVariant())
      .subscribe({.next = {},
                  .error =
                      [onFailure = onFailure_](const platform::foundation::Error& error) {
                        if (onFailure) onFailure(error);
                      },
                  .completed = {}});
}

void SBUserSettingsSwitchTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const QRectF bounds = contentView().bounds();
  const QSizeF knob = switch_->intrinsicContentSize();
  // Against the right edge with a margin of 16, centred vertically. With 320 by 58 of content and
  // a 50 by 30 switch, this gives x = 254 and y = 14.
  switch_->setFrame(
      {bounds.width() - 16 - knob.width(), (bounds.height() - knob.height()) / 2, knob.width(), knob.height()});
  titleLabel_->setFrame({16, 8, bounds.width() - titleInset, bounds.height() - rowMargins});
}
