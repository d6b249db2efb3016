// Pastes on a real X display of the test's own, as the program pastes on a desktop:
// the clipboard's owner is another client, on a connection and thread of its own.
#include "platform/ui/controls/TextField.h"
#include "platform/ui/controls/TextView.h"
#include "platform/ui/views/Window.h"
#include "tests/platform/ui/XClipboardOwner.h"
#include "tests/support/RunLoop.h"

#include <QClipboard>
#include <QGuiApplication>

#include <gtest/gtest.h>

using namespace platform::ui;
using testsupport::XClipboardOwner;

namespace {
class XClipboardPasteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "the test needs an X display (xvfb-run) and Qt on it";
    window->addSubview(field);
    window->addSubview(view);
  }

  // Ctrl+V into `input`, starting from `before`, once `owner` holds the clipboard and
  // Qt has seen that it no longer does.
  QString paste(EditableText& input, const XClipboardOwner& owner, const QString& before = {}) {
    EXPECT_TRUE(owner.ownsClipboard());
    EXPECT_TRUE(testsupport::runLoopUntil([] { return !QGuiApplication::clipboard()->ownsClipboard(); }));
    input.becomeFirstResponder();
    input.setText(before);
    window->sendKey(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
    return input.text();
  }

  std::shared_ptr<Window> window = std::make_shared<Window>();
  std::shared_ptr<TextField> field = std::make_shared<TextField>(QRectF(0, 60, 300, 40));
  std::shared_ptr<TextView> view = std::make_shared<TextView>(QRectF(0, 100, 300, 200));
};
}  // namespace

// A hung program holding the clipboard is asked once per paste and given up on; the
// paste takes nothing and the next one, from a program that answers, lands.
TEST_F(XClipboardPasteTest, AnOwnerThatNeverAnswersGivesNothingAndTheNextPasteWorks) {
  {
    const XClipboardOwner hung({.text = "never sent", .silent = true});
    EXPECT_EQ(paste(*field, hung, QStringLiteral("a")), "a");
    EXPECT_EQ(paste(*field, hung, QStringLiteral("a")), "a");
    // The owner's thread counts them in its own time.
    ASSERT_TRUE(testsupport::runLoopUntil([&] { return hung.requests() >= 2; }));
    EXPECT_EQ(hung.requests(), 2) << "one request a paste, not one per form of text or a retry";
  }
  const XClipboardOwner answering({.text = "b"});
  EXPECT_EQ(paste(*field, answering, QStringLiteral("a")), "ab");
}

TEST_F(XClipboardPasteTest, AnotherProgramsTextLandsCutToTheRoomWithoutReadingMore) {
  const QByteArray accents = QString(QStringLiteral("é🎸")).repeated(3000).toUtf8();
  struct Case {
    const char* name;
    XClipboardOwner::Offer offer;
    bool intoField;
    int maximumLength;
    QString pasted;
    qsizetype mostBytesHandedOut;
  };
  const Case cases[] = {
      {"UTF-8 text", {.text = "bass 🎸 ♪ é"}, true, 100, QStringLiteral("bass 🎸 ♪ é"), 100},
      {"only Latin-1 offered", {.text = QByteArray("caf\xe9"), .form = "STRING"}, true, 100, QStringLiteral("café"), 4},
      {"parts that split characters, whole",
       {.text = accents, .partBytes = 4095},
       false,
       10000,
       QString::fromUtf8(accents),
       accents.size()},
      {"parts beyond the room",
       {.text = QByteArray(1 << 20, 'x'), .partBytes = 4096},
       false,
       160,
       QString(160, QLatin1Char('x')),
       2 * 4096},
      {"one long property beyond the room",
       {.text = QByteArray(200'000, 'y'), .partBytes = 1 << 20},
       false,
       160,
       QString(160, QLatin1Char('y')),
       200'000},
      {"no room at all", {.text = "z"}, true, 0, QString(), 0},
  };
  for (const Case& c : cases) {
    const XClipboardOwner owner(c.offer);
    EditableText& input = c.intoField ? static_cast<EditableText&>(*field) : *view;
    input.setMaximumLength(c.maximumLength);
    EXPECT_EQ(paste(input, owner), c.pasted) << c.name;
    EXPECT_LE(owner.bytesHandedOut(), c.mostBytesHandedOut) << c.name;
  }
}

// Our own copy is answered by our own main thread, the one pasting: it never waits
// on the display for it.
TEST_F(XClipboardPasteTest, OurOwnCopyPastesAtOnce) {
  const XClipboardOwner before({.text = "theirs"});
  ASSERT_TRUE(before.ownsClipboard());
  ASSERT_TRUE(field->becomeFirstResponder());
  field->setText(QStringLiteral("bass 🎸"));
  window->sendKey(Qt::Key_A, QStringLiteral("\x01"), Qt::ControlModifier);
  // Qt takes the clipboard at the time of the last event it saw from the display,
  // which a key pressed on the desktop makes the present; copied without one, it may
  // have to see the other program's taking of it first.
  ASSERT_TRUE(testsupport::runLoopUntil([&] {
    window->sendKey(Qt::Key_C, QStringLiteral("\x03"), Qt::ControlModifier);
    return QGuiApplication::clipboard()->ownsClipboard();
  }));
  ASSERT_TRUE(view->becomeFirstResponder());
  window->sendKey(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
  EXPECT_EQ(view->text(), "bass 🎸");
}
