#include "platform/foundation/SmallFile.h"
#include "tests/support/TemporaryHome.h"

#include <QFile>

#include <gtest/gtest.h>

#include <limits>

using SmallFileTest = testsupport::TemporaryHomeTest;

// A file is read whole up to its bound, whatever the bound, and refused past it; a
// file whose length reads 0 until it is read (as the kernel's own files do) is held to
// the bound by what it gives.
TEST_F(SmallFileTest, ReadsUpToItsBoundWhateverTheBound) {
  constexpr qint64 largest = std::numeric_limits<qint64>::max();
  const QByteArray five("12345");
  const QByteArray chunks(200 * 1024, 'x');
  QFile commandLine("/proc/self/cmdline");
  ASSERT_TRUE(commandLine.open(QIODevice::ReadOnly));
  const QByteArray arguments = commandLine.readAll();
  ASSERT_GT(arguments.size(), 1);
  struct Case {
    const char* name;
    QString path;
    qint64 bound;
    std::optional<QByteArray> read;  // none: refused as too large
  };
  const Case cases[] = {
      {"five bytes, bound five", home.writeFile("five", five), 5, five},
      {"five bytes, bound four", home.path() + "/five", 4, std::nullopt},
      {"five bytes, the largest bound", home.path() + "/five", largest, five},
      {"five bytes, one below the largest bound", home.path() + "/five", largest - 1, five},
      {"nothing, bound zero", home.writeFile("empty", {}), 0, QByteArray()},
      {"200 KiB, bound 1 GiB", home.writeFile("chunks", chunks), qint64(1) << 30, chunks},
      {"200 KiB, the largest bound", home.path() + "/chunks", largest, chunks},
      {"a kernel file, the largest bound", "/proc/self/cmdline", largest, arguments},
      {"a kernel file, bound one short", "/proc/self/cmdline", arguments.size() - 1, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString reason;
    const std::optional<QByteArray> read = platform::foundation::readSmallFile(c.path, c.bound, &reason);
    ASSERT_EQ(read.has_value(), c.read.has_value()) << reason.toStdString();
    if (c.read) {
      EXPECT_EQ(read->size(), c.read->size());
      EXPECT_EQ(*read, *c.read);
    } else {
      EXPECT_EQ(reason, QStringLiteral("it is larger than the %1 bytes allowed").arg(c.bound));
    }
  }
}
