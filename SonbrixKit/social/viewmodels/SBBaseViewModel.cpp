/*
 * Supplies the defaults of a view model, with nothing to select and no preview. A subclass
 * overrides `selectSignal`, and `selectCommand` wraps its answer once; a command set from outside
 * is used instead, and setting none makes the next read ask `selectSignal` again.
 */
#include "SonbrixKit/social/viewmodels/SBBaseViewModel.h"

#include "SonbrixKit/social/models/SBBaseModel.h"

using platform::reactive::Command;
using platform::reactive::Signal;

SBBaseViewModel::SBBaseViewModel(std::shared_ptr<SBBaseModel> model)
    : trackingViewController_(QStringLiteral("")), model_(std::move(model)) {}

SBBaseViewModel::~SBBaseViewModel() = default;

std::optional<Signal> SBBaseViewModel::selectSignal() { return std::nullopt; }

std::optional<Command> SBBaseViewModel::selectCommand() {
  if (!selectCommand_) {
    if (const auto signal = selectSignal())
      selectCommand_ = Command([signal = *signal](const QVariant&) { return signal; });
  }
  return selectCommand_;
}

void SBBaseViewModel::setSelectCommand(std::optional<Command> command) { selectCommand_ = std::move(command); }

std::shared_ptr<platform::ui::ViewController> SBBaseViewModel::preview() { return nullptr; }
