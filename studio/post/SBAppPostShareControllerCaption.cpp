// The post screen's caption: editing with mentions and the suggestion list.
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "SonbrixKit/share/SBPostTextViewTableCell.h"
#include "SonbrixKit/share/SBShareSonbrixViewModel.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "platform/ui/controllers/Keyboard.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/Window.h"
#include "studio/post/SBAppPostShareController.h"
#include "studio/post/SBAppPostShareView.h"

using namespace platform::ui;

namespace {
// The placeholder is put into the text view as text but never into caption_, so it is not
// published with the post.
QString captionPlaceholder() { return SBCoreKitConstants::localizedString(QStringLiteral("Enter caption")); }
}  // namespace

// Runs again whenever the caption row is reloaded, so everything it sets has to bear repeating on
// a reused cell.
std::shared_ptr<TableViewCell> SBAppPostShareController::captionCell(TableView& tableView) {
  auto cell = std::static_pointer_cast<SBPostTextViewTableCell>(tableView.dequeueReusableCell(captionCellIdentifier));
  cell->viewModel = viewModel_;
  TextView& textView = cell->textView();
  textView.setDelegate(this);
  // A reused cell still has its actions. Adding them again would run the begin and end handlers
  // twice for each focus change.
  if (!textView.hasActions()) {
    textView.addAction(EditingDidBegin,
                       [this](Control& view) { captionDidBeginEditing(static_cast<TextView&>(view)); });
    textView.addAction(EditingDidEnd, [this](Control& view) { captionDidEndEditing(static_cast<TextView&>(view)); });
  }
  showCaption(textView);
  cell->showThumbnailOf(thumbnailURL_);
  return cell;
}

// The caption with its mentions in blue, or the placeholder while it is empty and not edited.
void SBAppPostShareController::showCaption(TextView& textView) {
  const SBMentionedCaption& caption = caption_.caption();
  // An empty caption that is being edited skips this branch and falls through, which replaces the
  // placeholder with empty text for typing.
  if (caption.text.isEmpty() && !textView.isEditing()) {
    textView.setText(captionPlaceholder());
    textView.setTextColor(Qt::lightGray);
    textView.setAttributedText({});
    return;
  }
  const Font font = regularSBFeedFontWithSize(14);
  AttributedString shown;
  // Marks where the undrawn text begins. With "Hi @ann ok" and a mention at 3 of length 4, the
  // loop appends "Hi " dark and "@ann" blue, sets this to 7, and the tail " ok" follows dark.
  // Mentions must be in ascending order and not overlap, or text would be repeated.
  qsizetype at = 0;
  for (const auto& mention : caption.mentions) {
    shown.append(caption.text.mid(at, mention.start - at), font, sbFeedDarkTextColor());
    shown.append(caption.text.mid(mention.start, mention.length), font, sbFeedBlueColor());
    at = mention.start + mention.length;
  }
  shown.append(caption.text.mid(at), font, sbFeedDarkTextColor());
  textView.setText(caption.text);
  textView.setTextColor(sbFeedDarkTextColor());
  textView.setAttributedText(shown);
}

// Relies on isEditing() already being true, or showCaption would put the placeholder back.
void SBAppPostShareController::captionDidBeginEditing(TextView& textView) {
  currentTextView_ = &textView;
  showCaption(textView);
  navigationItem().setRightBarButtonItem(okButton_);
}

void SBAppPostShareController::captionDidEndEditing(TextView& textView) {
  showCaption(textView);
  currentTextView_ = nullptr;
  // The button stays while suggestions are up, because one can still be picked after the text view
  // has lost focus.
  if (!mainShareView_->isMentionListShown()) navigationItem().setRightBarButtonItem(nullptr);
}

// If resigning runs captionDidEndEditing while the suggestions are still shown, that handler
// leaves the button in place, so the list and the button are both cleared explicitly afterwards.
void SBAppPostShareController::endCaptionEditing() {
  if (currentTextView_) currentTextView_->resignFirstResponder();
  mainShareView_->showMentionsSearch(false);
  navigationItem().setRightBarButtonItem(nullptr);
}

bool SBAppPostShareController::textViewShouldChangeText(TextView&, int position, int length,
                                                        const QString& replacement) {
  return caption_.shouldChange(position, length, replacement);
}

void SBAppPostShareController::textViewDidChange(TextView& textView) {
  const SBMentionEntry::Outcome outcome = caption_.didChange(textView.text());
  showCaption(textView);
  // showCaption has just replaced the whole text, so the caret is put back where caption_ says the
  // edit left it.
  textView.setSelectedRange({int(outcome.caret), 0});
  publishCaption();
  // The query is present only when there is a mention to look up; matches come back later through
  // mentionsDidArrive.
  if (viewModel_ && outcome.query) viewModel_->mentionMatch(*outcome.query);
  if (outcome.hideSuggestions) mainShareView_->showMentionsSearch(false);
}

// The caption goes to the post's view model and to the share grid, whose Instagram
// hand-off puts it on the clipboard.
void SBAppPostShareController::publishCaption() {
  grid_->setCaptionPostString(caption_.caption().text);
  // The grid has the caption by now, so it is kept current even without a view model.
  if (!viewModel_) return;
  viewModel_->commentAttributedString = caption_.caption();
  viewModel_->setCaptionString(caption_.caption().text);
}

void SBAppPostShareController::setupMentionChecking() {
  viewModel_->prepareMentionMatching();
  mentionObservation_ = viewModel_->observeMentionsResult([this] { mentionsDidArrive(); });
}

void SBAppPostShareController::mentionsDidArrive() {
  const bool found = !viewModel_->mentionsResult().isEmpty();
  if (!found) caption_.suggestionsEnded();
  // Matches can arrive after the user has moved on from the mention, so having results is not
  // enough to open the list.
  mainShareView_->showMentionsSearch(found && caption_.isTypingMention());
  mainShareView_->mentionTableView().reloadData();
}

void SBAppPostShareController::handleMentionMatch(int row) {
  const auto& users = viewModel_->mentionsResult();
  // The row indexes the latest results, which may have shrunk since the tap's list was drawn: with
  // three users, row 3 is ignored.
  if (row < 0 || row >= users.size()) return;
  const auto& user = users.at(row);
  const auto inserted = caption_.insertMention(user);
  if (!inserted) return;
  publishCaption();
  mainShareView_->showMentionsSearch(false);
  // With no text view being edited, reloading the row redraws the caption through captionCell.
  // Otherwise the live view is redrawn in place and keeps its caret.
  if (!currentTextView_) return mainShareView_->postTableView().reloadRows({{CaptionSection, 0}});
  showCaption(*currentTextView_);
  currentTextView_->setSelectedRange({int(inserted->caret), 0});
}

void SBAppPostShareController::textViewDidChangeSelection(TextView& textView) {
  const TextSelection selection = textView.selectedRange();
  // Only a bare caret counts; selecting a range of text leaves the suggestions as they are.
  if (selection.length == 0 && caption_.caretMoved(selection.location)) mainShareView_->showMentionsSearch(false);
}

// The keyboard leaves room below both tables, and the caption being edited goes to the top.
void SBAppPostShareController::keyboardDidShow(const Notification& notification) {
  TableView& table = mainShareView_->postTableView();
  // Measured against the post table, and the same height is applied to the mention list.
  const double covered = Keyboard::coveredHeight(notification, *mainShareView_, table);
  for (TableView* each : {&table, &mainShareView_->mentionTableView()}) {
    each->setContentInset({0, each->contentInset().top(), 0, covered});
  }
  // The keyboard comes as the caption takes it, before the caption reports its editing.
  Window* window = table.window();
  const auto* caption = window ? dynamic_cast<const TextView*>(window->firstResponder()) : nullptr;
  if (caption && caption->isDescendantOf(table)) {
    // The text view's tag is used as its section number, so the two must agree for the right row
    // to scroll up.
    table.scrollToRow({int(caption->tag()), 0}, TableView::ScrollPosition::Top, true);
  }
}

void SBAppPostShareController::keyboardWillHide(const Notification& notification) {
  SBBaseViewController::keyboardWillHide(notification);
  for (TableView* each : {&mainShareView_->postTableView(), &mainShareView_->mentionTableView()}) {
    // Sets the bottom inset to zero outright instead of subtracting the keyboard's height, so a
    // repeated notification does no harm.
    each->setContentInset({0, each->contentInset().top(), 0, 0});
  }
}
