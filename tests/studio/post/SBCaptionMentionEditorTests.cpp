/*
 * Checks how the caption editor tracks a mention while it is typed, chosen, edited and deleted.
 * `Caption` plays the text view: it asks the editor about each edit, applies the accepted ones to
 * its own text, reports the result and takes back the text the editor answers with. The tests then
 * compare that text, the last outcome and the form sent to the service. The editor and `shown`
 * must hold the same text, so edits go through the helper.
 */
#include "studio/post/SBCaptionMentionEditor.h"

#include <gtest/gtest.h>

namespace {

// Types into the caption as the text view does: asks, then changes and reports.
struct Caption {
  SBCaptionMentionEditor editor;
  QString shown;
  // Only an accepted `replace` sets this; a refused edit or a `mention` leaves the earlier outcome
  // in place.
  SBCaptionMentionEditor::Outcome last;

  bool replace(qsizetype position, qsizetype length, const QString& text) {
    if (!editor.shouldChange(position, length, text)) return false;
    shown.replace(position, length, text);
    last = editor.didChange(shown);
    // The answer can differ from the edit: cutting "hey @anna" to "hey @ann" comes back as "hey "
    // when "@anna" was a chosen mention.
    shown = last.text;
    return true;
  }
  bool type(const QString& text) { return replace(shown.size(), 0, text); }
  // Needs a caption that isn't empty, as the position would otherwise be -1.
  bool backspace() { return replace(shown.size() - 1, 1, {}); }
  void mention(const QString& name, const QString& id) {
    const auto inserted = editor.insertMention(name, id);
    // A failure here returns from this helper only; the calling test carries on.
    ASSERT_TRUE(inserted);
    shown = inserted->text;
  }
};

TEST(SBCaptionMentionEditorTest, TypingAfterTheMarkSearchesWhatFollowsIt) {
  Caption caption;
  caption.type("hi @");
  EXPECT_TRUE(caption.editor.isTypingMention());
  EXPECT_FALSE(caption.last.query) << "a lone mark searches nothing";
  caption.type("a");
  EXPECT_EQ(caption.last.query, QString("a"));
  caption.type("n ");
  EXPECT_EQ(caption.last.query, QString("an ")) << "a blank alone does not end the mention";
  caption.editor.suggestionsEnded();
  caption.type("x");
  EXPECT_FALSE(caption.last.query);
}

TEST(SBCaptionMentionEditorTest, APasteWithAMarkStartsTheMentionAtIt) {
  Caption caption;
  caption.type("duet ");
  caption.type("with @ann");
  // "duet with " takes positions 0 to 9, so the mark is at 10; the location counts the mark, the
  // query leaves it out.
  EXPECT_EQ(caption.editor.typedMention().location, 10);
  EXPECT_EQ(caption.last.query, QString("ann"));
}

TEST(SBCaptionMentionEditorTest, AChosenUserBecomesAMentionSentByIdAndABackspaceRemovesItWhole) {
  Caption caption;
  caption.type("hey @an");
  caption.mention("anna", "u1");
  EXPECT_EQ(caption.shown, QString("hey @anna "));
  EXPECT_FALSE(caption.editor.isTypingMention());
  EXPECT_EQ(caption.editor.caption().formattedForService(), QString("hey @u1 "));

  caption.type("!");
  EXPECT_EQ(caption.editor.caption().formattedForService(), QString("hey @u1 !"));
  // The three deletions take the "!", then the blank, which lies outside the mention, then the
  // last "a", which takes the whole mention with it.
  caption.backspace();
  caption.backspace();
  caption.backspace();
  EXPECT_EQ(caption.shown, QString("hey ")) << "the rest of the mention goes with the deleted letter";
  EXPECT_EQ(caption.last.caret, 4);
  EXPECT_TRUE(caption.editor.caption().mentions.isEmpty());
}

TEST(SBCaptionMentionEditorTest, TypingInsideAMentionMakesItPlainText) {
  Caption caption;
  caption.type("@an");
  caption.mention("anna", "u1");
  ASSERT_TRUE(caption.replace(2, 0, "x"));
  EXPECT_EQ(caption.shown, QString("@axnna "));
  EXPECT_EQ(caption.editor.caption().formattedForService(), QString("@axnna "));
}

TEST(SBCaptionMentionEditorTest, The512LimitHoldsForEveryInsertionButNotForDeleting) {
  Caption caption;
  // 510 + 3 is 513, so both pastes are refused whole and the text stays at 510; "bc" then fills it
  // to exactly 512.
  ASSERT_TRUE(caption.type(QString(510, 'a')));
  EXPECT_FALSE(caption.type("bcd")) << "a paste past the limit";
  EXPECT_FALSE(caption.type("@bc")) << "a paste with a mark past the limit";
  ASSERT_TRUE(caption.type("bc"));
  EXPECT_FALSE(caption.type("d"));
  EXPECT_TRUE(caption.backspace());
  EXPECT_EQ(caption.shown.size(), 511);
  ASSERT_TRUE(caption.type("@"));
  EXPECT_TRUE(caption.editor.isTypingMention());
  EXPECT_FALSE(caption.type("x")) << "nor does a mention being typed pass it";
  // The length counts the mark alone, so the refused "x" left the mention as it was.
  EXPECT_EQ(caption.editor.typedMention().length, 1);
}

TEST(SBCaptionMentionEditorTest, DeletingBackIntoAWordWithAMarkTypesThatMentionAgain) {
  Caption caption;
  caption.type("@anna");
  caption.editor.suggestionsEnded();
  // Typing on after the suggestions ended searches nothing, but deleting does: "@ann" is left and
  // "ann" is searched again.
  caption.backspace();
  EXPECT_TRUE(caption.editor.isTypingMention());
  EXPECT_EQ(caption.last.query, QString("ann"));
  caption.replace(0, caption.shown.size(), {});
  EXPECT_FALSE(caption.editor.isTypingMention());
  EXPECT_TRUE(caption.last.hideSuggestions);
}

TEST(SBCaptionMentionEditorTest, TheCaretLeavingTheMentionBeingTypedEndsIt) {
  struct Case {
    qsizetype caret;
    bool ends;
  };
  // "hi @annx": the mention typed before the "x" runs from 3 to 7.
  for (const Case& c : {Case{0, true}, Case{2, true}, Case{3, false}, Case{5, false}, Case{7, false}, Case{8, true}}) {
    Caption caption;
    caption.type("hi x");
    // Goes in before the "x" so that caret 8 is a real position past the mention; carets 3 and 7,
    // its two edges, still count as inside.
    caption.replace(3, 0, "@ann");
    ASSERT_TRUE(caption.editor.isTypingMention());
    EXPECT_EQ(caption.editor.caretMoved(c.caret), c.ends) << c.caret;
    EXPECT_EQ(caption.editor.isTypingMention(), !c.ends) << c.caret;
  }
  Caption atStart;
  atStart.type("@a");
  // Unlike caret 3 above, the mention's own start ends it when that is position 0.
  EXPECT_TRUE(atStart.editor.caretMoved(0)) << "the caption's start ends a mention that starts there too";
  EXPECT_FALSE(atStart.editor.caretMoved(1)) << "nothing is being typed any more";
}

}  // namespace
