/*
 * Tests a key-value store that keeps each suite in a file below the home folder, and a capability
 * check that a stored setting can override. Most tests write through the shared standard suite,
 * simulate a restart so that the values must come from disk, and read them back through typed
 * getters. Others damage the file, open its permissions or limit its size, then check what
 * survives. The standard suite stays at one address across a change of home, so what it holds
 * depends on the home in force.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessingCapability.h"
#include "platform/foundation/SystemInfo.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TemporaryHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <gtest/gtest.h>

using platform::foundation::UserDefaults;
using UserDefaultsTest = testsupport::TemporaryHomeTest;

TEST_F(UserDefaultsTest, RegisteredDefaultsAnswerUntilWritten) {
  auto& defaults = UserDefaults::standard();
  defaults.registerDefaults({{"bpm", 100}, {"on", true}, {"volume", 0.7f}});
  EXPECT_EQ(defaults.integerForKey("bpm"), 100);
  EXPECT_TRUE(defaults.boolForKey("on"));
  EXPECT_FLOAT_EQ(defaults.floatForKey("volume"), 0.7f);
  // A key with neither a written value nor a registered default gives an invalid variant, which
  // the string getter turns into an empty string.
  EXPECT_FALSE(defaults.objectForKey("missing").isValid());
  EXPECT_EQ(defaults.stringForKey("missing"), QString());

  defaults.setInteger(120, "bpm");
  EXPECT_EQ(defaults.integerForKey("bpm"), 120);
  // Removal drops the written 120 only; the registered 100 lies beneath it and answers again.
  defaults.removeObjectForKey("bpm");
  EXPECT_EQ(defaults.integerForKey("bpm"), 100);
}

TEST_F(UserDefaultsTest, EveryTypeSurvivesARestart) {
  const QDateTime when = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
  {
    auto& defaults = UserDefaults::standard();
    defaults.setBool(true, "bool");
    defaults.setInteger(-7, "int");
    defaults.setFloat(0.25f, "float");
    defaults.setDouble(15.5, "double");
    defaults.setObject(QStringLiteral("text"), "string");
    // The explicit length is needed because the first byte is NUL; without it the array would be
    // empty.
    defaults.setObject(QByteArray("\x00\x01", 2), "data");
    defaults.setObject(QVariantList{1, "two"}, "array");
    defaults.setObject(QVariantMap{{"nested", QVariantMap{{"k", 1}}}}, "dictionary");
    defaults.setUrl(QUrl::fromLocalFile("/tmp/song.caf"), "url");
    defaults.setUrl(QUrl("https://example.invalid/art.png?size=2"), "remoteUrl");
    defaults.setObject(when, "date");
  }
  // From here on the values have to come from the file, so a type that the file format cannot
  // carry would show up below.
  home.simulateRestart();
  auto& defaults = UserDefaults::standard();
  EXPECT_TRUE(defaults.boolForKey("bool"));
  EXPECT_EQ(defaults.integerForKey("int"), -7);
  EXPECT_FLOAT_EQ(defaults.floatForKey("float"), 0.25f);
  EXPECT_DOUBLE_EQ(defaults.doubleForKey("double"), 15.5);
  EXPECT_EQ(defaults.stringForKey("string"), "text");
  EXPECT_EQ(defaults.dataForKey("data"), QByteArray("\x00\x01", 2));
  // QVariant compares numbers by value across integer types, so the 1 may come back as a wider
  // integer and still be equal.
  EXPECT_EQ(defaults.arrayForKey("array"), (QVariantList{1, "two"}));
  EXPECT_EQ(defaults.dictionaryForKey("dictionary").value("nested").toMap().value("k").toInt(), 1);
  EXPECT_EQ(defaults.urlForKey("url"), QUrl::fromLocalFile("/tmp/song.caf"));
  EXPECT_EQ(defaults.urlForKey("remoteUrl"), QUrl("https://example.invalid/art.png?size=2"));
  EXPECT_EQ(defaults.objectForKey("date").toDateTime(), when);
  EXPECT_TRUE(defaults.synchronize());
}

// Long-lived stores keep the standard suite they were made over; a restart in a new
// home leaves that reference good, reading and writing the new home's file.
TEST_F(UserDefaultsTest, AKeptReferenceFollowsARestartIntoAnotherHome) {
  auto& kept = UserDefaults::standard();
  kept.registerDefaults({{"volume", 0.5}});
  kept.setBool(true, "first-home");
  {
    // While this object lives its folder is the home; when the block ends, the fixture's home is
    // in force again.
    const testsupport::TemporaryHome other;
    EXPECT_EQ(&UserDefaults::standard(), &kept);
    EXPECT_FALSE(kept.objectForKey("first-home").isValid());
    // Registered defaults do not follow the suite into another home, so code that relies on them
    // has to register them again.
    EXPECT_FALSE(kept.hasRegisteredDefault("volume"));
    kept.setBool(true, "other-home");
    EXPECT_TRUE(QFileInfo::exists(kept.filePath()));
    EXPECT_TRUE(kept.filePath().startsWith(other.path()));
  }
  // This value was written before the switch and is read back after it, so changing homes must not
  // lose or mix what each file holds.
  EXPECT_TRUE(kept.boolForKey("first-home"));
  EXPECT_FALSE(kept.objectForKey("other-home").isValid());
}

TEST_F(UserDefaultsTest, TextComesBackAfterARestartAsItWentInOrIsRefused) {
  // These two halves together are the surrogate pair of U+1F3B5, the note in the first case. Alone
  // neither is a valid character, and UTF-8 has no encoding for it.
  const QString loneHigh = QString(QChar(0xD83C));
  const QString loneLow = QString(QChar(0xDFB5));
  // The text is joined from pieces because a literal with a NUL inside would be cut at it when
  // converted to a QString.
  const QString nul = QString("a") + QChar(0) + QString("b");
  const struct {
    const char* name;
    QVariant value;
    QString key;
    // Whether setObject takes the value. The same flag decides what must be found after the
    // restart.
    bool kept;
  } cases[] = {
      {"accents and a pair of surrogates", QStringLiteral("Beyoncé – Halo 🎵"), "title", true},
      {"a lone high surrogate", QStringLiteral("Halo ") + loneHigh, "title", false},
      {"a lone low surrogate", loneLow + QStringLiteral(" Halo"), "title", false},
      {"a NUL", nul, "title", false},
      {"a NUL deep in a song", QVariantMap{{"song", QVariantList{QVariantMap{{"artistName", nul}}}}}, "song", false},
      {"a NUL in a key", 1, QStringLiteral("ti") + QChar(0) + QStringLiteral("tle"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A key the file cannot hold holds nothing before either.
    const bool heldBefore = UserDefaults::standard().setObject(QStringLiteral("before"), c.key);
    EXPECT_EQ(UserDefaults::standard().setObject(c.value, c.key), c.kept);
    home.simulateRestart();
    const QVariant read = UserDefaults::standard().objectForKey(c.key);
    // A refused value leaves the earlier "before" in place. A refused key never held anything, so
    // there the read gives an invalid variant.
    EXPECT_EQ(read, c.kept ? c.value : heldBefore ? QVariant(QStringLiteral("before")) : QVariant());
  }
}

TEST_F(UserDefaultsTest, TypedReadsConvertLikeThePlatform) {
  auto& defaults = UserDefaults::standard();
  defaults.setObject(QStringLiteral("42"), "numericString");
  defaults.setObject(QStringLiteral("YES"), "yes");
  defaults.setObject(QVariantMap{}, "map");
  EXPECT_EQ(defaults.integerForKey("numericString"), 42);
  EXPECT_TRUE(defaults.boolForKey("yes"));
  // A value of the wrong kind reads as the getter's empty result, 0 or an empty container, and not
  // as an error.
  EXPECT_EQ(defaults.integerForKey("map"), 0);
  EXPECT_TRUE(defaults.arrayForKey("map").isEmpty());
  EXPECT_TRUE(defaults.dictionaryForKey("numericString").isEmpty());
  defaults.setObject(QStringLiteral("~/music/a.m4a"), "path");
  EXPECT_TRUE(defaults.urlForKey("path").isLocalFile());
}

TEST_F(UserDefaultsTest, IntegersOfNumbersOutOfRangeClampAndNaNReadsZero) {
  // Converting a double outside the range of qint64 is undefined in C++, so the limits must be
  // applied before the cast. NaN compares false with both limits and needs a case of its own.
  // Fractions are cut towards zero: -2.75 gives -2, where rounding down would give -3.
  struct Case {
    const char* key;
    double stored;
    qint64 expected;
  };
  const Case cases[] = {{"huge", 1e300, std::numeric_limits<qint64>::max()},
                        {"tiny", -1e300, std::numeric_limits<qint64>::min()},
                        {"notANumber", std::nan(""), 0},
                        {"fraction", -2.75, -2}};
  for (const Case& c : cases) UserDefaults::standard().setDouble(c.stored, c.key);
  home.simulateRestart();
  for (const Case& c : cases) EXPECT_EQ(UserDefaults::standard().integerForKey(c.key), c.expected) << c.key;
}

TEST_F(UserDefaultsTest, PostsChangeNotificationOnWrite) {
  auto& defaults = UserDefaults::standard();
  int changes = 0;
  auto token = platform::foundation::NotificationCenter::defaultCenter().addObserver(
      UserDefaults::didChangeNotification, &defaults, nullptr,
      [&](const platform::foundation::Notification&) { ++changes; });
  defaults.setBool(true, "a");
  defaults.removeObjectForKey("a");
  // One write and one removal make two notifications. They are counted without running an event
  // loop, so delivery happens inside the calls.
  EXPECT_EQ(changes, 2);
}

TEST_F(UserDefaultsTest, CorruptFileIsSetAsideAndNotLost) {
  QString path;
  {
    auto& defaults = UserDefaults::standard();
    defaults.setInteger(5, "kept");
    path = defaults.filePath();
  }
  {
    // Opening for writing truncates, so the file now holds nothing but the garbage. The block
    // closes it before the restart reads it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("garbage");
  }
  UserDefaults("other").setInteger(7, "elsewhere");
  home.simulateRestart();
  auto& defaults = UserDefaults::standard();
  // The stored 5 is gone from the suite and reads as a missing key, while the damaged file stays
  // beside the old path under a new suffix.
  EXPECT_EQ(defaults.integerForKey("kept"), 0);
  EXPECT_TRUE(QFile::exists(path + ".unreadable"));
  EXPECT_EQ(UserDefaults("other").integerForKey("elsewhere"), 7) << "other suites are untouched";
  // The suite must be writable again once the damaged file has been moved out of the way.
  defaults.setInteger(6, "new");
  EXPECT_TRUE(defaults.synchronize());
}

// The file may hold secrets (a consumer secret, an analytics password): only its
// owner reads it, also when an earlier version left it readable to all.
TEST_F(UserDefaultsTest, TheFileIsReadableByItsOwnerOnly) {
  constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  auto& defaults = UserDefaults::standard();
  defaults.setObject(QStringLiteral("secret"), "co.sonbrix.config.consumerSecret");
  // On Unix, QFile::permissions() also reports what the current user may do in separate flags. The
  // mask removes those, so the rest can equal ownerOnly exactly.
  EXPECT_EQ(QFile::permissions(defaults.filePath()) & (ownerOnly | others), ownerOnly);

  // Opens the file to 0644 behind the store's back. The next save must close it again, not carry
  // the wider mode over.
  QFile::setPermissions(defaults.filePath(), ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  defaults.setObject(QStringLiteral("another"), "co.sonbrix.config.consumerSecret");
  EXPECT_EQ(QFile::permissions(defaults.filePath()) & (ownerOnly | others), ownerOnly);
  home.simulateRestart();
  EXPECT_EQ(UserDefaults::standard().stringForKey("co.sonbrix.config.consumerSecret"), "another");
}

namespace {
// A file that cannot be opened gives the same empty array as an empty one.
QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Changes only the soft limit and keeps the hard limit as it was read, because an unprivileged
// process cannot raise a lowered hard limit again.
void setFileSizeLimit(rlim_t bytes) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}
}  // namespace

// A save that cannot be written whole (here: a file-size limit, as a full disk
// would) fails, is logged, keeps the last good file and leaves no partial file;
// once there is room again the next write saves everything. Runs in a child process,
// since the limit holds for the whole process.
TEST_F(UserDefaultsTest, ASaveThatCannotBeWrittenKeepsTheLastGoodFileAndRecovers) {
  // In this style GoogleTest starts the test program anew for the child instead of only forking,
  // so the child does not begin with a copy of whatever other threads held.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto saveWithoutRoom = [this] {
    auto& defaults = UserDefaults::standard();
    defaults.setInteger(5, "kept");
    const QString path = defaults.filePath();
    const QByteArray lastGood = contentsOf(path);
    const QString large(100'000, QLatin1Char('x'));

    // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with an
    // error that the store can handle.
    std::signal(SIGXFSZ, SIG_IGN);
    // The limit applies to each file's size. With 64 bytes to spare the last good file still fits,
    // but the 100,000 characters do not.
    setFileSizeLimit(rlim_t(lastGood.size()) + 64);
    defaults.setObject(large, "large");
    // Each check owns one bit, so the exit code tells which ones failed: 6, for example, means
    // that the last good file changed (2) and that a stray file was left (4).
    int faults = 0;
    if (defaults.synchronize()) faults |= 1;
    if (contentsOf(path) != lastGood) faults |= 2;
    if (QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files) != QStringList{QFileInfo(path).fileName()})
      faults |= 4;

    setFileSizeLimit(RLIM_INFINITY);
    // The large text is still held in memory, so this small write must bring both entries to disk,
    // as the reread below checks.
    defaults.setInteger(6, "after");
    if (!defaults.synchronize()) faults |= 8;
    home.simulateRestart();
    const auto& reread = UserDefaults::standard();
    if (reread.integerForKey("kept") != 5 || reread.stringForKey("large") != large ||
        reread.integerForKey("after") != 6) {
      faults |= 16;
    }
    std::fprintf(stderr, "faults: %d\n", faults);
    std::exit(faults);
  };
  // Needs both an exit code of 0 and "cannot save" on the child's standard error; the printed
  // fault count does not contain those words, so a silent failure does not pass.
  EXPECT_EXIT(saveWithoutRoom(), testing::ExitedWithCode(0), "cannot save");
}

namespace {

namespace ProcessingCapability = platform::foundation::ProcessingCapability;
using platform::foundation::UserDefaults;

TEST(ProcessingCapabilityTest, FollowsTheProcessorCountUnlessTheSettingSays) {
  testsupport::TemporaryHome home;
  UserDefaults::resetStandard();
  // When the number of processors is unknown it counts as one.
  const bool enoughProcessors =
      platform::foundation::SystemInfo::processorCount().value_or(1) >= ProcessingCapability::minimumProcessors;
  EXPECT_EQ(ProcessingCapability::isSupported(), enoughProcessors);
  // Trying both values means that one of them contradicts the processor count on whatever machine
  // runs the test.
  for (const bool stored : {true, false}) {
    UserDefaults::standard().setBool(stored, ProcessingCapability::overrideKey);
    EXPECT_EQ(ProcessingCapability::isSupported(), stored);
  }
  UserDefaults::standard().removeObjectForKey(ProcessingCapability::overrideKey);
  EXPECT_EQ(ProcessingCapability::isSupported(), enoughProcessors);
}

}  // namespace
