/*
 * Builds an alert with one action per button title and reports the tapped index through a single
 * shared block slot. The actions hold that slot weakly and read it when tapped, so buttons of an
 * earlier alert call the newest block.
 */
#include "SonbrixKit/social/widgets/QXAlertViewHandler.h"

#include "platform/ui/controllers/AlertController.h"

using platform::ui::AlertAction;
using platform::ui::AlertController;

QXAlertViewHandler::~QXAlertViewHandler() { *completionBlk_ = nullptr; }

void QXAlertViewHandler::showAlertView(platform::ui::ViewController& presenter, const QString& title,
                                       const QString& message, const QStringList& buttonTitles,
                                       DismissHandler dismissHandler) {
  *completionBlk_ = std::move(dismissHandler);
  auto alert = AlertController::make(title, message, AlertController::Style::Alert);
  for (int index = 0; index < buttonTitles.size(); ++index) {
    alert->addAction(AlertAction::make(buttonTitles.at(index), AlertAction::Style::Default,
                                       [block = std::weak_ptr(completionBlk_), index](AlertAction&) {
                                         const auto completion = block.lock();
                                         // Calling an empty std::function throws, so an empty
                                         // block is skipped.
                                         if (completion && *completion) (*completion)(index);
                                       }));
  }
  presenter.present(std::move(alert), true);
}
