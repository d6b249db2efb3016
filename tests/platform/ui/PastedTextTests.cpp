#include "platform/ui/controls/PastedText.h"

#include <gtest/gtest.h>

using namespace platform::ui;

// A paste stops reading the clipboard once what it read fills the room whatever
// follows; stopping sooner would lose text the field had room for.
TEST(PastedText, TheRoomIsFullOnlyWhenNothingThatFollowsCouldGoIn) {
  const struct {
    const char* name;
    QString start;
    qsizetype room;
    bool singleLine;
    bool full;
  } cases[] = {
      {"no room, nothing read", {}, 0, false, true},
      {"room to spare", QStringLiteral("ab"), 3, false, false},
      {"room filled", QStringLiteral("abc"), 3, false, true},
      {"a character outside the basic plane that does not fit", QStringLiteral("ab🎸"), 3, false, true},
      {"control characters take no room", QStringLiteral("\x01\x02\x03"), 2, false, false},
      {"a line break kept in a view", QStringLiteral("a\r"), 2, false, true},
      {"a line break as a space in a field", QStringLiteral("a\r\n"), 3, true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(pasteFillsRoom(c.start, c.room, c.singleLine), c.full) << c.name;
}
