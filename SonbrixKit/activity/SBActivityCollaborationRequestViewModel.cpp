/*
 * Holds the text and button looks of a collaboration request and carries out the viewer's answer.
 * Executing a command first switches both buttons to their answered look, then returns the model's
 * call; an error in that call brings the unanswered look back. Each switch raises buttonsVersion_,
 * which is how observers learn to read the two button values again.
 */
#include "SonbrixKit/activity/SBActivityCollaborationRequestViewModel.h"

#include "SonbrixKit/activity/SBActivityCollaborationRequestModel.h"
#include "SonbrixKit/activity/SBActivityMessageText.h"
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"

using platform::reactive::Command;
using platform::reactive::Signal;

namespace {
// Raised by each constructor and not lowered when a row goes away, so it counts rows made, not
// rows alive. It is a plain number without locking, so rows have to be made on one thread.
qint64 requestRows = 0;

QString requestText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }

SBButtonData button(const char* title, const QColor& titleColor) {
  SBButtonData data;
  data.setTitle(requestText(title));
  data.setBackgroundColor(Qt::transparent);
  data.setTitleColor(titleColor);
  data.setCornerRadius(4);
  data.setBorderWidth(1);
  return data;
}

void lookChosen(SBButtonData& data) {
  data.setBackgroundColor(sbButtonUnavaibleBackgroundColor());
  data.setTitleColor(sbButtonUnavaibleTextColor());
  data.setCornerRadius(0);
  data.setBorderWidth(0);
  data.setEnabled(false);
}

// Title, corner radius and border are left as button set them, so only colours and the enabled
// state tell this look from the unanswered one.
void lookPassedOver(SBButtonData& data) {
  data.setBackgroundColor(Qt::transparent);
  data.setTitleColor(sbButtonIgnoreUnavaibleTextColor());
  data.setEnabled(false);
}
}  // namespace

SBActivityCollaborationRequestViewModel::SBActivityCollaborationRequestViewModel(
    std::shared_ptr<SBActivityUserActionModel> model, std::shared_ptr<SBViewManager> viewManager)
    : SBActivityRowViewModel(std::move(model), std::move(viewManager)) {
  ++requestRows;
  auto message = SBActivityMessageText::name(rowModel()->userModel());
  SBActivityMessageText::appendBody(message, requestText("wants to collab with you"));
  setTexts(std::move(message));
  showUnanswered();
}

qint64 SBActivityCollaborationRequestViewModel::requestsMade() { return requestRows; }

// Both values are built afresh instead of patched, which also undoes the "Accepted" title and the
// disabled state after a failed call.
void SBActivityCollaborationRequestViewModel::showUnanswered() {
  accept_ = button("Accept", sbButtonAcceptColor());
  dismiss_ = button("Dismiss", sbButtonIgnoreColor());
  // The number only has to differ from the last one to count as a change. It is raised after both
  // looks are set, so an observer never reads one new and one old button.
  buttonsVersion_.setValue(buttonsVersion_.get<int>() + 1);
}

// Only accepting changes a title; a dismissed request keeps "Dismiss" and shows the answer by its
// look.
void SBActivityCollaborationRequestViewModel::showAnswered(bool accepted) {
  if (accepted) {
    accept_.setTitle(requestText("Accepted"));
    lookChosen(accept_);
    lookPassedOver(dismiss_);
  } else {
    lookChosen(dismiss_);
    lookPassedOver(accept_);
  }
  buttonsVersion_.setValue(buttonsVersion_.get<int>() + 1);
}

Command SBActivityCollaborationRequestViewModel::acceptCommand() {
  // Kept after the first call, so later callers get the same command. It cannot be made in the
  // constructor, because shared_from_this needs an owner that does not exist yet.
  if (!acceptCommand_) acceptCommand_ = answerCommand(true);
  return *acceptCommand_;
}

Command SBActivityCollaborationRequestViewModel::dismissCommand() {
  if (!dismissCommand_) dismissCommand_ = answerCommand(false);
  return *dismissCommand_;
}

Command SBActivityCollaborationRequestViewModel::answerCommand(bool accepting) {
  // The view model stores the command, so a strong pointer in here would form a cycle and neither
  // would be freed.
  const auto weak = std::weak_ptr<SBBaseViewModel>(shared_from_this());
  return Command([weak, accepting](const QVariant&) {
    const auto self = std::static_pointer_cast<SBActivityCollaborationRequestViewModel>(weak.lock());
    // The row accepts any user action model, so the kind is checked here; another kind, or a view
    // model already gone, completes without changing the buttons.
    const auto request =
        self ? std::dynamic_pointer_cast<SBActivityCollaborationRequestModel>(self->rowModel()) : nullptr;
    if (!request) return Signal::empty();
    // Done before the call is made, so the buttons are disabled while the answer is under way.
    self->showAnswered(accepting);
    const Signal call = accepting ? request->accept() : request->dismiss();
    // The error still reaches the command's subscriber; this step only restores the buttons on the
    // way. The view model is looked up again, as it may have gone during the call.
    return call.doError([weak](const auto&) {
      if (const auto self = std::static_pointer_cast<SBActivityCollaborationRequestViewModel>(weak.lock())) {
        self->showUnanswered();
      }
    });
  });
}

void SBActivityCollaborationRequestViewModel::wasViewed() const {
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Collab Request Viewed"),
                           QVariantMap{{QStringLiteral("postId"), rowModel()->postId()},
                                       {QStringLiteral("#Collaboration Requests"), requestRows}});
}

void SBActivityCollaborationRequestViewModel::activityMessageSelected() {
  const auto& users = rowModel()->userModels();
  // A request without users opens nothing.
  if (!users.isEmpty()) openProfile(users.first());
}

void SBActivityCollaborationRequestViewModel::postImageSelected() {
  openPost(rowModel()->postId(), shared_from_this());
}
