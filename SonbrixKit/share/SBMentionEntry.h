#pragma once

#include "SonbrixKit/share/SBMentionedCaption.h"

#include <QString>

#include <optional>

// A text with "@" mentions as the user writes it (a post's caption, a comment): where
// a mention being typed starts and ends as the user types, pastes and deletes, what
// is searched for it, the length limit, and the insertion of a chosen user. A
// deletion inside an inserted mention removes the whole mention; typing inside one
// makes it plain text. Positions and the limit count UTF-16 units. Main thread.
class SBMentionEntry {
 public:
  static constexpr qsizetype captionLimit = 512;
  static constexpr qsizetype commentLimit = 160;

  explicit SBMentionEntry(qsizetype limit) : limit_(limit) {}

  struct Range {
    qsizetype location = -1;
    qsizetype length = 0;
    bool isSet() const { return location >= 0; }
    qsizetype end() const { return location + length; }
  };

  // What the screen does after a change.
  struct Outcome {
    // The caption to show, which may differ from what the text view holds.
    QString text;
    qsizetype caret = 0;
    // The text typed after "@" to search for; none when nothing is searched.
    std::optional<QString> query;
    bool hideSuggestions = false;
  };

  const SBMentionedCaption& caption() const { return caption_; }
  // Starts over from `caption` (a saved caption being edited, or nothing), no mention
  // being typed.
  void reset(SBMentionedCaption caption = {});
  // The most UTF-16 units the caption holds.
  qsizetype limit() const { return limit_; }
  bool isTypingMention() const { return typing_; }
  Range typedMention() const { return typed_; }

  // Before the text view replaces `length` characters at `position` by `replacement`:
  // whether it may. Deleting always may; nothing may make the text longer than the
  // limit, a mention being typed included.
  bool shouldChange(qsizetype position, qsizetype length, const QString& replacement);
  // After the text view made the change it was allowed; `text` is what it holds now.
  Outcome didChange(const QString& text);
  // The search answered no users: the mention being typed ends.
  void suggestionsEnded();
  // The caret moved to `caret` without a change of text; true when that ended the
  // mention being typed (the caret left it, or went to the caption's start).
  bool caretMoved(qsizetype caret);
  // Replaces the mention being typed by "@", the user's name and a blank; the whole
  // text when it is empty. None when no mention is being typed in a text that has
  // some, or when the name would pass the limit.
  std::optional<Outcome> insertMention(const std::shared_ptr<SBMediaPostCommentMention>& user);

 private:
  struct Edit {
    qsizetype position = 0;
    qsizetype length = 0;
    qsizetype inserted = 0;
  };
  const SBMentionedCaption::Mention* mentionAt(qsizetype position) const;
  void stopTyping();
  // Moves, drops or keeps each inserted mention after `edit`; the one a deletion
  // touched is cut out of `text` whole.
  void carryMentions(const Edit& edit, QString& text, qsizetype& caret);

  qsizetype limit_;
  SBMentionedCaption caption_;
  bool typing_ = false;
  Range typed_;
  std::optional<qsizetype> deleteCheck_;
  std::optional<Edit> pending_;
};
