/*
 * Keeps a caption and its mention ranges in step with a text view, one edit at a time.
 * shouldChange sees an edit before it happens, updates the range of the mention being typed and
 * stores the edit in pending_. didChange then takes the resulting text, lets carryMentions adjust
 * the inserted mentions, and works out the caret and the search query. insertMention turns the
 * typed range into an inserted mention. typing_ and typed_ are set together and cleared together,
 * through stopTyping.
 */
#include "SonbrixKit/share/SBMentionEntry.h"

#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"

#include <algorithm>

namespace {
const QChar mentionMark = QLatin1Char('@');
}  // namespace

// The end is exclusive: a mention at 3 of length 4 covers 3 to 6. The pointer leads into
// caption_.mentions and must not be kept once that list changes.
const SBMentionedCaption::Mention* SBMentionEntry::mentionAt(qsizetype position) const {
  for (const auto& mention : caption_.mentions) {
    if (position >= mention.start && position < mention.start + mention.length) return &mention;
  }
  return nullptr;
}

void SBMentionEntry::reset(SBMentionedCaption caption) {
  caption_ = std::move(caption);
  stopTyping();
  deleteCheck_.reset();
  // An edit announced for the old text must not move the mentions of the new one.
  pending_.reset();
}

void SBMentionEntry::stopTyping() {
  typing_ = false;
  typed_ = {};
}

bool SBMentionEntry::shouldChange(qsizetype position, qsizetype length, const QString& replacement) {
  const QString& text = caption_.text;
  // The limit holds for every insertion, a pasted or typed mention included.
  if (!replacement.isEmpty() && text.size() - length + replacement.size() > limit_) return false;
  const SBMentionedCaption::Mention* touched = position < text.size() ? mentionAt(position) : nullptr;
  deleteCheck_.reset();
  if (replacement.isEmpty()) {
    if (touched) deleteCheck_ = touched->start;
    if (typing_ && typed_.isSet() && position < typed_.end() && typed_.location < position + length) {
      if (typed_.location == position && typed_.length == length) {
        stopTyping();
      } else {
        // Takes off only the part of the deletion that lies in the typed range: with typed_ at 3
        // of length 4, deleting 2 units at 5 removes min(7, 7) - max(3, 5) = 2 and leaves "@" and
        // one unit.
        typed_.length -= std::min(typed_.end(), position + length) - std::max(typed_.location, position);
      }
    } else if (!typing_ && position > 0) {
      // Deleting can resume a mention. The walk back stops at a blank or at the nearest "@":
      // deleting the last unit of "hi @bob" (position 6) finds "@" at 3 and sets the range to {3,
      // 3}. An "@" of an inserted mention is not resumed.
      for (qsizetype at = position - 1; at >= 0 && text.at(at) != QLatin1Char(' '); --at) {
        if (text.at(at) != mentionMark) continue;
        if (!mentionAt(at)) {
          typed_ = {at, position - at};
          typing_ = true;
        }
        break;
      }
    }
  } else {
    if (typing_) {
      typed_.length += replacement.size();
    } else if (const qsizetype at = replacement.indexOf(mentionMark); at >= 0) {
      // A paste may carry text before its "@": "hi @an" pasted at 10 gives the range {13, 3}.
      typed_ = {position + at, replacement.size() - at};
      typing_ = true;
    }
  }
  pending_ = Edit{position, length, replacement.size()};
  return true;
}

void SBMentionEntry::carryMentions(const Edit& edit, QString& text, qsizetype& caret) {
  const qsizetype editEnd = edit.position + edit.length;
  QList<SBMentionedCaption::Mention> kept;
  for (auto mention : caption_.mentions) {
    const qsizetype end = mention.start + mention.length;
    if (deleteCheck_ && mention.start == *deleteCheck_ && !typing_) {
      // What the deletion left of the mention goes too.
      const qsizetype overlap = std::max<qsizetype>(0, std::min(end, editEnd) - std::max(mention.start, edit.position));
      // `text` has already lost the deleted units, so only the rest is cut. For a mention at 5 of
      // length 4, deleting the unit at 8 overlaps by 1, and the 3 units left at 5 go.
      text.remove(mention.start, mention.length - overlap);
      caret = mention.start;
      const qsizetype removed = mention.length - overlap;
      for (auto& earlier : kept) {
        if (earlier.start > mention.start) earlier.start -= removed;
      }
      continue;
    }
    const bool overlapsDeleted = edit.length > 0 && mention.start < editEnd && edit.position < end;
    const bool typedInside = edit.inserted > 0 && edit.position >= mention.start && edit.position < end;
    if (overlapsDeleted || typedInside) continue;
    // A mention at 10, after 2 units at 4 were replaced by 5, moves to 13.
    if (mention.start >= editEnd) mention.start += edit.inserted - edit.length;
    kept << mention;
  }
  caption_.mentions = kept;
}

SBMentionEntry::Outcome SBMentionEntry::didChange(const QString& text) {
  Outcome outcome{text, text.size(), std::nullopt, false};
  if (pending_) {
    outcome.caret = pending_->position + pending_->inserted;
    carryMentions(*pending_, outcome.text, outcome.caret);
    pending_.reset();
  }
  caption_.text = outcome.text;
  if (outcome.text.isEmpty()) {
    stopTyping();
    caption_.mentions.clear();
    outcome.hideSuggestions = true;
  } else if (typing_) {
    if (typed_.isSet()) {
      // Skips the "@" itself: "hi @bo" with the range {3, 3} searches for "bo". A lone "@" gives
      // an empty string, which hides the suggestions while typing goes on.
      const QString typed =
          typed_.end() > outcome.text.size() ? QString() : outcome.text.mid(typed_.location + 1, typed_.length - 1);
      if (typed.isEmpty()) {
        outcome.hideSuggestions = true;
      } else {
        outcome.query = typed;
      }
    }
  }
  deleteCheck_.reset();
  return outcome;
}

void SBMentionEntry::suggestionsEnded() { stopTyping(); }

bool SBMentionEntry::caretMoved(qsizetype caret) {
  if (!typing_) return false;
  // The end counts as inside, since the caret rests there while the user types.
  if (typed_.isSet() && caret > 0 && caret >= typed_.location && caret <= typed_.end()) return false;
  stopTyping();
  return true;
}

std::optional<SBMentionEntry::Outcome> SBMentionEntry::insertMention(
    const std::shared_ptr<SBMediaPostCommentMention>& user) {
  if (!user) return std::nullopt;
  const QString username = user->username();
  QString& text = caption_.text;
  Range replaced{0, 0};
  if (!text.isEmpty()) {
    if (!typed_.isSet() || typed_.length == 0 || typed_.end() > text.size()) return std::nullopt;
    replaced = typed_;
  }
  const QString inserted = mentionMark + username + QLatin1Char(' ');
  if (text.size() - replaced.length + inserted.size() > limit_) return std::nullopt;
  text.replace(replaced.location, replaced.length, inserted);
  // For "hi @bo" with the range {3, 3} and the name "bobby", 7 units replace 3, so later mentions
  // move by 4. The new mention is {3, 6}, its blank left out, and the caret goes to 10.
  const qsizetype shift = inserted.size() - replaced.length;
  for (auto& mention : caption_.mentions) {
    if (mention.start >= replaced.end()) mention.start += shift;
  }
  caption_.mentions << SBMentionedCaption::Mention{replaced.location, username.size() + 1, username, user->userID(),
                                                   user};
  std::sort(caption_.mentions.begin(), caption_.mentions.end(),
            [](const auto& a, const auto& b) { return a.start < b.start; });
  stopTyping();
  deleteCheck_.reset();
  return Outcome{text, replaced.location + inserted.size(), std::nullopt, true};
}
