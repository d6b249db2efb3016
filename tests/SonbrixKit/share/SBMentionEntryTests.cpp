/*
 * Edits captions and comments through the mention editor and checks the text shown, the search
 * asked for and the text sent to the service. A small harness plays the text view: it asks whether
 * a change is allowed, applies it to its own copy, reports it and then takes over the editor's
 * text. Tests read the outcome of that last report along with the editor's own state. Positions,
 * lengths and limits count UTF-16 units.
 */
#include "SonbrixKit/core/records/SBMediaPostCommentMention.h"
#include "SonbrixKit/share/SBMentionEntry.h"

#include <gtest/gtest.h>

namespace {

// Types into the caption as the text view does: asks, then changes and reports.
std::shared_ptr<SBMediaPostCommentMention> user(const QString& name, const QString& id) {
  auto record = std::make_shared<SBMediaPostCommentMention>();
  record->setUsername(name);
  record->setUserID(id);
  return record;
}

// A refused change leaves both the shown text and the last outcome as they were. Choosing a user
// updates the text but not the outcome, so a query read after it would be an older one.
struct Caption {
  SBMentionEntry editor{SBMentionEntry::captionLimit};
  QString shown;
  SBMentionEntry::Outcome last;

  bool replace(qsizetype position, qsizetype length, const QString& text) {
    if (!editor.shouldChange(position, length, text)) return false;
    shown.replace(position, length, text);
    last = editor.didChange(shown);
    // The editor may remove more than was asked, as when a backspace takes a whole mention, so its
    // text replaces the copy and later positions count from it.
    shown = last.text;
    return true;
  }
  bool type(const QString& text) { return replace(shown.size(), 0, text); }
  // Needs some text, as an empty caption would give position -1.
  bool backspace() { return replace(shown.size() - 1, 1, {}); }
  void mention(const QString& name, const QString& id) {
    const auto inserted = editor.insertMention(user(name, id));
    // A failed assertion returns from this helper only, and the calling test goes on.
    ASSERT_TRUE(inserted);
    shown = inserted->text;
  }
};

TEST(SBMentionEntryTest, TypingAfterTheMarkSearchesWhatFollowsIt) {
  Caption caption;
  caption.type("hi @");
  EXPECT_TRUE(caption.editor.isTypingMention());
  EXPECT_FALSE(caption.last.query) << "a lone mark searches nothing";
  caption.type("a");
  EXPECT_EQ(caption.last.query, QString("a"));
  caption.type("n ");
  EXPECT_EQ(caption.last.query, QString("an ")) << "a blank alone does not end the mention";
  // Without suggestions the mention is over although its mark is still in the text, so the next
  // letter searches nothing.
  caption.editor.suggestionsEnded();
  caption.type("x");
  EXPECT_FALSE(caption.last.query);
}

TEST(SBMentionEntryTest, APasteWithAMarkStartsTheMentionAtIt) {
  Caption caption;
  caption.type("duet ");
  caption.type("with @ann");
  // "duet " and "with " are five units each, which puts the mark at 10.
  EXPECT_EQ(caption.editor.typedMention().location, 10);
  EXPECT_EQ(caption.last.query, QString("ann"));
}

TEST(SBMentionEntryTest, AChosenUserBecomesAMentionSentByIdAndABackspaceRemovesItWhole) {
  Caption caption;
  caption.type("hey @an");
  caption.mention("anna", "u1");
  EXPECT_EQ(caption.shown, QString("hey @anna "));
  EXPECT_FALSE(caption.editor.isTypingMention());
  // Only the service's form carries the id; the shown text keeps the name.
  EXPECT_EQ(caption.editor.caption().formattedForService(), QString("hey @u1 "));

  caption.type("!");
  EXPECT_EQ(caption.editor.caption().formattedForService(), QString("hey @u1 !"));
  // The three backspaces meet the exclamation mark, the blank and the last letter of the name. The
  // blank is not part of the mention, so only the third takes "@anna" away.
  caption.backspace();
  caption.backspace();
  caption.backspace();
  EXPECT_EQ(caption.shown, QString("hey ")) << "the rest of the mention goes with the deleted letter";
  EXPECT_EQ(caption.last.caret, 4);
  EXPECT_TRUE(caption.editor.caption().mentions.isEmpty());
}

TEST(SBMentionEntryTest, TypingInsideAMentionMakesItPlainText) {
  Caption caption;
  caption.type("@an");
  caption.mention("anna", "u1");
  // Position 2 lies between the first two letters of the name. The changed name no longer stands
  // for the user, so no id is sent.
  ASSERT_TRUE(caption.replace(2, 0, "x"));
  EXPECT_EQ(caption.shown, QString("@axnna "));
  EXPECT_EQ(caption.editor.caption().formattedForService(), QString("@axnna "));
}

TEST(SBMentionEntryTest, The512LimitHoldsForEveryInsertionButNotForDeleting) {
  Caption caption;
  ASSERT_TRUE(caption.type(QString(510, 'a')));
  // 510 and 3 make 513, one too many, while the two letters below land exactly on 512.
  EXPECT_FALSE(caption.type("bcd")) << "a paste past the limit";
  EXPECT_FALSE(caption.type("@bc")) << "a paste with a mark past the limit";
  ASSERT_TRUE(caption.type("bc"));
  EXPECT_FALSE(caption.type("d"));
  EXPECT_TRUE(caption.backspace());
  EXPECT_EQ(caption.shown.size(), 511);
  // The mark fills the last free unit, so the mention stays one unit long.
  ASSERT_TRUE(caption.type("@"));
  EXPECT_TRUE(caption.editor.isTypingMention());
  EXPECT_FALSE(caption.type("x")) << "nor does a mention being typed pass it";
  EXPECT_EQ(caption.editor.typedMention().length, 1);
}

TEST(SBMentionEntryTest, DeletingBackIntoAWordWithAMarkTypesThatMentionAgain) {
  Caption caption;
  caption.type("@anna");
  caption.editor.suggestionsEnded();
  caption.backspace();
  EXPECT_TRUE(caption.editor.isTypingMention());
  EXPECT_EQ(caption.last.query, QString("ann"));
  // Replacing everything with nothing also removes the mark, which ends the mention and hides its
  // suggestions.
  caption.replace(0, caption.shown.size(), {});
  EXPECT_FALSE(caption.editor.isTypingMention());
  EXPECT_TRUE(caption.last.hideSuggestions);
}

TEST(SBMentionEntryTest, TheCaretLeavingTheMentionBeingTypedEndsIt) {
  struct Case {
    qsizetype caret;
    bool ends;
  };
  // "hi @annx": the mention typed before the "x" runs from 3 to 7.
  for (const Case& c : {Case{0, true}, Case{2, true}, Case{3, false}, Case{5, false}, Case{7, false}, Case{8, true}}) {
    // Both ends count as inside: a caret at 3 or 7 keeps the mention, while 2 and 8 end it.
    Caption caption;
    caption.type("hi x");
    caption.replace(3, 0, "@ann");
    ASSERT_TRUE(caption.editor.isTypingMention());
    EXPECT_EQ(caption.editor.caretMoved(c.caret), c.ends) << c.caret;
    EXPECT_EQ(caption.editor.isTypingMention(), !c.ends) << c.caret;
  }
  Caption atStart;
  atStart.type("@a");
  EXPECT_TRUE(atStart.editor.caretMoved(0)) << "the caption's start ends a mention that starts there too";
  EXPECT_FALSE(atStart.editor.caretMoved(1)) << "nothing is being typed any more";
}

TEST(SBMentionEntryTest, TypingCasesCountUtf16UnitsAroundWideCharacters) {
  const QString mic = QString::fromUtf8("\xF0\x9F\x8E\xA4");  // two UTF-16 units
  // A wide character shifts the mark by two: in the first case it stands at 2 and the mention is
  // three units long. When nothing is being typed, the location is -1 and the length 0.
  struct Case {
    const char* name;
    QString typed;                 // typed at the end, one string at a time
    int backspaces;                // then removed from the end, one unit each
    bool typing;                   // a mention is being typed afterwards
    qsizetype location, length;    // of the mention being typed
    std::optional<QString> query;  // the last search
  } cases[] = {
      {"a mark after a wide character", mic + "@jo", 0, true, 2, 3, QString("jo")},
      {"a wide character inside the name", "@j" + mic, 0, true, 0, 4, "j" + mic},
      {"a pasted text with a mark after wide ones", mic + mic + " hi @an", 0, true, 8, 3, QString("an")},
      {"backspacing to the bare mark", mic + "@jo", 2, true, 2, 1, std::nullopt},
      {"backspacing past the mark", mic + "@jo", 3, false, -1, 0, std::nullopt},
      {"no mark at all", mic + "jo", 0, false, -1, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    Caption caption;
    for (const QChar& unit : c.typed) caption.type(QString(unit));
    // A surrogate pair typed in halves reaches the entry as two changes; type it whole too.
    Caption whole;
    whole.type(c.typed);
    for (int i = 0; i < c.backspaces; ++i) {
      caption.backspace();
      whole.backspace();
    }
    for (const Caption* each : {&caption, &whole}) {
      EXPECT_EQ(each->editor.isTypingMention(), c.typing) << c.name;
      EXPECT_EQ(each->editor.typedMention().location, c.location) << c.name;
      EXPECT_EQ(each->editor.typedMention().length, c.length) << c.name;
    }
    EXPECT_EQ(caption.last.query, c.query) << c.name;
  }
}

TEST(SBMentionEntryTest, TheCommentLimitHoldsForTypingAndForTheInsertedName) {
  Caption comment;
  // The harness starts with the caption's limit, so its editor is replaced before anything is
  // typed.
  comment.editor = SBMentionEntry(SBMentionEntry::commentLimit);
  ASSERT_TRUE(comment.type(QString(154, 'a')));
  ASSERT_TRUE(comment.type(" @an"));
  EXPECT_FALSE(comment.editor.insertMention(user("annabelle", "u1"))) << "158 - 3 + 11 units passes 160";
  EXPECT_EQ(comment.editor.caption().text.size(), 158) << "the text stays as typed";
  // The refused name leaves the mention open, so a shorter one can still be chosen and may fill
  // the limit exactly.
  const auto inserted = comment.editor.insertMention(user("ann", "u2"));
  ASSERT_TRUE(inserted) << "\"@ann \" fits: 155 + 5";
  EXPECT_EQ(inserted->text.size(), 160);
  EXPECT_EQ(inserted->caret, 160);
  EXPECT_EQ(comment.editor.caption().mentions.front().record->userID(), "u2");
}

}  // namespace
