/*
 * Keeps a text view and an SBMentionEntry in step: the entry holds the caption and its mentions,
 * and the view is rewritten from it. An edit passes through shouldChange, then didChange, then
 * display, which restores styling and caret; after that at most one of the search and hide hooks
 * runs, and the changed hook comes last. Search answers return through candidatesArrived, and a
 * chosen name goes in through insert.
 */
#include "SonbrixKit/comments/SBMentionField.h"

#include "SonbrixKit/comments/SBCommentText.h"
#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/people/SBUserMentionModel.h"
#include "SonbrixKit/people/SBUserMentionViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"

using platform::ui::AttributedString;
using platform::ui::TextView;

SBMentionField::SBMentionField(qsizetype limit, bool bareMarkSearches, Hooks hooks)
    : entry_(limit), bareMarkSearches_(bareMarkSearches), hooks_(std::move(hooks)) {}

// Until a view is attached, display does nothing, while text() still answers from the entry.
void SBMentionField::attach(TextView& view) {
  view_ = &view;
  view.setDelegate(this);
  // A paste past the limit keeps what fits, rather than being refused whole.
  view.setMaximumLength(int(entry_.limit()));
  view.setFont(regularSBFeedFontWithSize(14));
  view.setTextColor(sbFeedDarkTextColor());
  view.setTypingAttributes(regularSBFeedFontWithSize(14), sbFeedDarkTextColor());
}

void SBMentionField::show(const AttributedString& text) {
  entry_.reset(SBCommentText::toEntry(text));
  display(entry_.caption().text.size());
}

AttributedString SBMentionField::text() const { return SBCommentText::fromEntry(entry_.caption()); }

// The caret is set last because it is a position in the text just put in.
void SBMentionField::display(qsizetype caret) {
  if (!view_) return;
  const AttributedString shown = text();
  view_->setText(shown.string());
  view_->setAttributedText(shown);
  view_->setSelectedRange({int(caret), 0});
}

bool SBMentionField::textViewShouldChangeText(TextView&, int position, int length, const QString& text) {
  return entry_.shouldChange(position, length, text);
}

void SBMentionField::textViewDidChange(TextView& view) {
  const SBMentionEntry::Outcome outcome = entry_.didChange(view.text());
  display(outcome.caret);
  const auto typed = entry_.typedMention();
  // True for a lone "@": the mention being typed is one character long and lies within the text.
  const bool bareMark = entry_.isTypingMention() && typed.length == 1 && typed.end() <= outcome.text.size();
  // A typed name wins over a bare mark, and a bare mark over hiding. After a lone "@", a field
  // with bareMarkSearches_ searches without a name; one without it hides the candidates if the
  // outcome says so.
  if (outcome.query) {
    hooks_.search(outcome.query);
  } else if (bareMark && bareMarkSearches_) {
    hooks_.search(std::nullopt);
  } else if (outcome.hideSuggestions) {
    hooks_.hideCandidates();
  }
  hooks_.changed(text());
}

void SBMentionField::textViewDidChangeSelection(TextView& view) {
  const auto selection = view.selectedRange();
  // Only a plain caret can leave the mention; a selected range does not change its state.
  if (selection.length == 0 && entry_.caretMoved(selection.location)) hooks_.hideCandidates();
}

bool SBMentionField::candidatesArrived(bool found) {
  if (!found) entry_.suggestionsEnded();
  // An answer may come after the mention has ended; its candidates are then not shown even though
  // some were found.
  return found && entry_.isTypingMention();
}

bool SBMentionField::insert(const std::shared_ptr<SBUserMentionViewModel>& candidate) {
  const auto model = candidate ? std::dynamic_pointer_cast<SBUserMentionModel>(candidate->model()) : nullptr;
  const auto inserted = model ? entry_.insertMention(model->userMention()) : std::nullopt;
  // A null candidate, a model of another kind or a refusal by the entry ends here, before the view
  // or a hook is touched.
  if (!inserted) return false;
  display(inserted->caret);
  hooks_.hideCandidates();
  hooks_.changed(text());
  return true;
}

void SBMentionField::reply(const std::shared_ptr<SBUserMentionViewModel>& candidate) {
  entry_.reset();
  display(0);
  // A candidate that cannot be inserted leaves the field empty, and the field still takes the
  // keyboard.
  insert(candidate);
  if (view_ && !view_->isEditing()) view_->becomeFirstResponder();
}

void SBMentionField::showCandidates(const std::shared_ptr<platform::ui::View>& list, bool show) {
  // Nothing to do when the list is already fully shown and visible, or fully faded and hidden.
  if (list->alpha() == (show ? 1 : 0) && list->isHidden() != show) return;
  // Unhidden before the fade, since a hidden view would show none of it.
  list->setHidden(false);
  platform::ui::View::animate(
      0.2, [list, show] { list->setAlpha(show ? 1 : 0); },
      [weak = std::weak_ptr<platform::ui::View>(list)](bool) {
        // The list may be gone when the animation ends, so it is held weakly.
        const auto faded = weak.lock();
        if (faded && faded->alpha() == 0) faded->setHidden(true);
      });
}

void SBMentionField::trackMention(const SBMediaPost& post, const QString& signedInUserId,
                                  const SBUserMentionViewModel& candidate) {
  if (signedInUserId.isEmpty()) return;
  const auto model = std::dynamic_pointer_cast<SBUserMentionModel>(candidate.model());
  // A candidate without a user model is still tracked, with an empty "mentionId".
  const QString mentioned = model && model->userModel() ? model->userModel()->profileId() : QString();
  // "postId" is the owner's profile id, as the event has always carried it.
  QXAAnalytics::trackEvent(QStringLiteral("[SB]Mentioned post"),
                           QVariantMap{{QStringLiteral("postId"), post.profileID},
                                       {QStringLiteral("ownerId"), signedInUserId},
                                       {QStringLiteral("mentionId"), mentioned}});
}
