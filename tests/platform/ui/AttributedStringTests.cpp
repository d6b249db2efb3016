/*
 * Checks text built from runs, each with a font, a colour and named values, and how a value is
 * looked up, walked over and replaced when it spans several runs. The value used is a shared
 * pointer stored under recordMark, so the same record, rather than equal contents, makes
 * neighbouring runs one stretch. The last test goes through a text view, where typed characters
 * take the typing attributes and the runs already shown keep theirs.
 */
#include "platform/ui/controls/TextView.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/views/AttributedString.h"
#include "platform/ui/views/Window.h"

#include <gtest/gtest.h>

#include <memory>

using namespace platform::ui;
using Range = AttributedString::Range;

namespace {
const Font runFont = Font::systemFont(14);
const QString recordMark = QStringLiteral("recordMark");

// A record of the kind a run can stand for; runs are compared by the shared pointer.
struct Record {
  QString name;
};
using RecordPointer = std::shared_ptr<Record>;
}  // namespace

// Qt requires this macro outside any namespace, and ahead of the first QVariant::fromValue() for
// the type. That is why the unnamed namespace is closed here and opened again below.
Q_DECLARE_METATYPE(RecordPointer)

namespace {

QVariant recordValue(const RecordPointer& record) { return QVariant::fromValue(record); }

// "hi @anna and @bo": two marked names, each a run of its own record.
AttributedString twoMentions(const RecordPointer& anna, const RecordPointer& bo) {
  // The tests rely on these offsets: "hi " is 0 to 2, "@anna" 3 to 7, " and " 8 to 12 and "@bo" 13
  // to 15, for a length of 16.
  AttributedString text(QStringLiteral("hi "), runFont, Qt::black);
  text.append(QStringLiteral("@anna"), runFont, Qt::blue, {{recordMark, recordValue(anna)}});
  text.append(QStringLiteral(" and "), runFont, Qt::black);
  text.append(QStringLiteral("@bo"), runFont, Qt::blue, {{recordMark, recordValue(bo)}});
  return text;
}
}  // namespace

TEST(AttributedStringTest, AnAttributeKnowsTheWholeStretchItCoversHoweverTheRunsAreCut) {
  const auto anna = std::make_shared<Record>(Record{"anna"});
  AttributedString text(QStringLiteral("hi "), runFont, Qt::black);
  // One record over two runs of different colours is still one stretch.
  text.append(QStringLiteral("@an"), runFont, Qt::blue, {{recordMark, recordValue(anna)}});
  text.append(QStringLiteral("na"), runFont, Qt::red, {{recordMark, recordValue(anna)}});
  text.append(QStringLiteral("!"), runFont, Qt::black);

  // A Range is a location and a length, so {3, 5} means characters 3 to 7. Index 7 lies in the red
  // run, yet its stretch starts at 3 in the blue one. Unmarked text has stretches too: index 2
  // gives {0, 3}, which stops where the mark begins.
  struct Case {
    int index;
    bool marked;
    Range stretch;
  } cases[] = {{0, false, {0, 3}}, {2, false, {0, 3}}, {3, true, {3, 5}}, {7, true, {3, 5}}, {8, false, {8, 1}}};
  for (const Case& c : cases) {
    // Starts at values no case expects, so a lookup that leaves the stretch unset fails the
    // comparison.
    Range stretch{-1, -1};
    const QVariant value = text.attribute(recordMark, c.index, &stretch);
    EXPECT_EQ(value.isValid(), c.marked) << "index " << c.index;
    if (c.marked) {
      EXPECT_EQ(value.value<RecordPointer>(), anna) << "index " << c.index;
    }
    EXPECT_EQ(stretch, c.stretch) << "index " << c.index;
  }
  // The text has 9 characters, so 9 is the first index outside it. Both ends answer with an
  // invalid value.
  EXPECT_FALSE(text.attribute(recordMark, 9).isValid()) << "past the end";
  EXPECT_FALSE(text.attribute(recordMark, -1).isValid());
}

TEST(AttributedStringTest, ReverseEnumerationLetsEachStretchBeReplacedWithoutShiftingTheOthers) {
  const auto anna = std::make_shared<Record>(Record{"anna"});
  const auto bo = std::make_shared<Record>(Record{"bo"});
  AttributedString text = twoMentions(anna, bo);
  QStringList visited;
  // Going from the end, putting "@9" in place of "@bo" at 13 moves only what follows it, so the
  // range of "@anna" at 3 still holds when its turn comes. Unmarked stretches are visited as well,
  // with an invalid value, and the callback leaves them alone.
  text.enumerateAttributeReverse(recordMark, {0, text.length()}, [&](const QVariant& value, Range stretch) {
    visited << text.string().mid(stretch.location, stretch.length);
    if (!value.isValid()) return;
    const QString id = value.value<RecordPointer>() == anna ? QStringLiteral("@1234567") : QStringLiteral("@9");
    text.replaceCharacters(stretch, AttributedString(id, runFont, Qt::black));
  });
  EXPECT_EQ(visited, QStringList({"@bo", " and ", "@anna", "hi "}));
  EXPECT_EQ(text.string(), "hi @1234567 and @9");
  // The replacements have the same font and colour as their neighbours and no values, so the
  // result has to equal text made as a single run.
  EXPECT_EQ(text, AttributedString("hi @1234567 and @9", runFont, Qt::black)) << "equal runs are joined";
}

TEST(AttributedStringTest, SettingAttributesOverARangeReplacesTheLookAndTheValuesThere) {
  const auto anna = std::make_shared<Record>(Record{"anna"});
  const auto bo = std::make_shared<Record>(Record{"bo"});
  AttributedString text = twoMentions(anna, bo);
  // Typing into "@anna" made it plain: exactly the runFont look, no recordMark.
  text.setAttributes({3, 6}, runFont, Qt::black);
  Range stretch;
  EXPECT_FALSE(text.attribute(recordMark, 4, &stretch).isValid());
  // The range set above runs from 3 to 8 and takes in the space after the name. All of 0 to 12 now
  // looks alike and has no mark, which makes one stretch of 13 up to "@bo".
  EXPECT_EQ(stretch, (Range{0, 13}));
  EXPECT_EQ(text.attribute(recordMark, 14).value<RecordPointer>(), bo) << "the other mention keeps its record";

  text.addAttribute(recordMark, recordValue(anna), {0, 2});
  EXPECT_EQ(text.attribute(recordMark, 1).value<RecordPointer>(), anna);
  EXPECT_EQ(text.attributedSubstring({13, 3}).string(), "@bo");
  // A length reaching past the end is cut to the text that is there, and indexes in the piece
  // start again at 0.
  EXPECT_EQ(text.attributedSubstring({13, 99}).attribute(recordMark, 0).value<RecordPointer>(), bo);
  EXPECT_NE(text, twoMentions(anna, bo));
}

TEST(AttributedStringTest, TextTypedIntoShownRunsTakesTheTypingLook) {
  auto window = std::make_shared<Window>();
  TestDriver driver{*window};
  auto field = std::make_shared<TextView>(QRectF(0, 0, 200, 80));
  window->addSubview(field);
  const auto anna = std::make_shared<Record>(Record{"anna"});
  AttributedString shown(QStringLiteral("@anna"), runFont, Qt::blue, {{recordMark, recordValue(anna)}});
  field->setText(shown.string());
  field->setAttributedText(shown);
  // A black look without recordMark, so typing right after the mention must not take over its
  // colour or its record.
  field->setTypingAttributes(runFont, Qt::black);
  driver.tap(*field);
  // Puts the caret directly behind the last letter of "@anna", where new text touches the marked
  // run.
  field->setSelectedRange({5, 0});
  driver.type(" hi");

  const AttributedString after = field->attributedText();
  ASSERT_EQ(after.string(), "@anna hi");
  EXPECT_EQ(after.attribute(recordMark, 2).value<RecordPointer>(), anna) << "the mention keeps its record";
  EXPECT_FALSE(after.attribute(recordMark, 6).isValid());
  EXPECT_EQ(after.runs().back().color, QColor(Qt::black));
  // Six backspaces leave 2 of the 8 characters: three take away " hi" and three eat into the
  // mention. What is left of it keeps its colour and record.
  driver.type("\b\b\b\b\b\b");
  EXPECT_EQ(field->attributedText(), AttributedString("@a", runFont, Qt::blue, {{recordMark, recordValue(anna)}}));
}
