/*
 * Checks resource lookup, property lists, localized strings, the per-user standard folders and
 * UUID text, mostly inside a temporary home folder. The fixture-based tests write small files
 * below that home, point the code at them and compare what comes back. The resource root and the
 * preferred languages are set through static calls and outlast a test, so the fixture puts both
 * back after each one. The folder tests go further and look at owners, links and permission bits
 * on disk.
 */
#include "platform/foundation/ApplicationTeardown.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StandardPaths.h"
#include "platform/foundation/Uuid.h"
#include "tests/support/TemporaryHome.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace platform::foundation;

namespace {
// Makes the parent folders first, because QFile creates a file but not the folders above it. The
// contents are on disk once the function returns, since the QFile closes as it goes out of scope.
// A failed ASSERT here ends this helper alone; the calling test is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& contents) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(contents);
}

class ResourceTest : public testsupport::TemporaryHomeTest {
 protected:
  QString root() const { return home.path() + "/bundle"; }
  // GoogleTest runs this even when an ASSERT has ended the test body early, so a root inside a
  // temporary home cannot reach the next test.
  void TearDown() override {
    Bundle::setMainResourceRoot(QStringLiteral(PLATFORM_TEST_RESOURCE_ROOT));
    Localization::setPreferredLanguages({});
  }
};
}  // namespace

TEST_F(ResourceTest, BundleFindsResourcesInAnySubfolderButNeverOutside) {
  writeFile(root() + "/grids/frameGrids.plist", "x");
  writeFile(root() + "/sounds/tick.caf", "x");
  writeFile(home.path() + "/secret.plist", "x");
  Bundle bundle(root());
  EXPECT_EQ(bundle.pathForResource("frameGrids", "plist"), root() + "/grids/frameGrids.plist");
  EXPECT_EQ(bundle.pathForResource("tick", "caf", "sounds"), root() + "/sounds/tick.caf");
  EXPECT_TRUE(bundle.pathForResource("missing", "plist").isEmpty());
  // secret.plist does exist one level above the root, so an empty answer means the way out was
  // refused and not that the file was missing. The next check tries the same through the subfolder
  // argument.
  EXPECT_TRUE(bundle.pathForResource("../secret", "plist").isEmpty());
  EXPECT_TRUE(bundle.pathForResource("secret", "plist", "..").isEmpty());
  // A path inside the name is refused even though it leads to an existing file; a subfolder has to
  // go in the third argument, as with "sounds" above.
  EXPECT_TRUE(bundle.pathForResource("grids/frameGrids", "plist").isEmpty());
  EXPECT_EQ(bundle.pathsForResourcesOfType("caf").size(), 1);
}

TEST_F(ResourceTest, TheApplicationsOwnFileWinsOverALibraryBundlesFileOfItsName) {
  writeFile(root() + "/Kit.bundle/Close.png", "library");
  writeFile(root() + "/images/Close.png", "application");
  writeFile(root() + "/Kit.bundle/OnlyInKit.png", "library");
  Bundle bundle(root());
  // In byte order "Kit.bundle" sorts before "images" ('K' is 75, 'i' is 105), so a lookup that
  // took the first match of a sorted walk would return the library's file here.
  EXPECT_EQ(bundle.pathForResource("Close", "png"), root() + "/images/Close.png");
  EXPECT_EQ(bundle.pathForResource("Close", "png", "Kit.bundle"), root() + "/Kit.bundle/Close.png");
  EXPECT_EQ(bundle.pathForResource("OnlyInKit", "png"), root() + "/Kit.bundle/OnlyInKit.png");
}

TEST_F(ResourceTest, PropertyListRoundTripsEveryType) {
  const QVariantMap value{{"bool", true},
                          {"int", qint64(-3)},
                          {"real", 2.5},
                          {"string", "grid"},
                          {"data", QByteArray("abc")},
                          {"date", QDateTime(QDate(2020, 5, 1), QTime(12, 0), Qt::UTC)},
                          {"array", QVariantList{1, "x"}},
                          {"dict", QVariantMap{{"k", "v"}}}};
  const QString path = home.path() + "/list.plist";
  ASSERT_TRUE(PropertyList::write(value, path));
  const auto read = PropertyList::read(path);
  ASSERT_TRUE(read.has_value());
  const QVariantMap map = read->toMap();
  EXPECT_TRUE(map.value("bool").toBool());
  // QVariant's conversions are lenient, so these checks pin the values and not the stored types: a
  // string "-3" would pass this one too.
  EXPECT_EQ(map.value("int").toLongLong(), -3);
  EXPECT_DOUBLE_EQ(map.value("real").toDouble(), 2.5);
  EXPECT_EQ(map.value("string").toString(), "grid");
  EXPECT_EQ(map.value("data").toByteArray(), "abc");
  // The date is a whole second in UTC, so neither a time zone nor a dropped fraction can enter the
  // comparison.
  EXPECT_EQ(map.value("date").toDateTime(), value.value("date").toDateTime());
  EXPECT_EQ(map.value("array").toList().at(1).toString(), "x");
  EXPECT_EQ(map.value("dict").toMap().value("k").toString(), "v");
}

TEST_F(ResourceTest, MalformedPropertyListReadsAsNothing) {
  EXPECT_FALSE(PropertyList::fromData("<plist><dict><key>a</key>").has_value());
  // Empty data and a missing file both give no value at all, which a caller can tell apart from a
  // list that was read and is empty.
  EXPECT_FALSE(PropertyList::fromData({}).has_value());
  EXPECT_FALSE(PropertyList::read(home.path() + "/missing.plist").has_value());
}

TEST_F(ResourceTest, PropertyListStringsKeepNulBytesAndKeysWithOneAreRefused) {
  // Binary property lists of one entry whose UTF-16 text "é\0b" holds a NUL byte.
  const QByteArray nulInString = QByteArray::fromHex(
      "62706c6973743030d10102516b6300e900000062080b0d000000000000010100000000000000030000000000000000000000"
      "0000000014");
  const QByteArray nulInKey = QByteArray::fromHex(
      "62706c6973743030d101026300e9000000625176080b12000000000000010100000000000000030000000000000000000000"
      "0000000014");
  const auto read = PropertyList::fromData(nulInString);
  ASSERT_TRUE(read.has_value());
  // The length is given because a plain C string would end at the NUL: two bytes for é, one for
  // the NUL and one for b make 4.
  EXPECT_EQ(read->toMap().value("k").toString(), QString::fromUtf8("\xc3\xa9\0b", 4));
  // One such key makes the whole list unreadable; the entry is not merely dropped.
  EXPECT_FALSE(PropertyList::fromData(nulInKey).has_value());
}

TEST_F(ResourceTest, LocalizedStringsFollowThePreferredLanguageAndFallBack) {
  writeFile(root() + "/strings/en.lproj/Localizable.strings",
            "/* comment */\n\"OK\" = \"OK\";\n\"Done\" = \"Done\";\n");
  writeFile(root() + "/strings/de.lproj/Localizable.strings",
            "// comment\n\"Done\" = \"Fertig\";\n\"Quote\" = \"a \\\"b\\\";c\";\n");
  Bundle::setMainResourceRoot(root());
  Localization::setPreferredLanguages({"de-DE", "en"});
  // The answer is the name of the folder that matched, "de", and not the "de-DE" that was asked
  // for.
  EXPECT_EQ(Localization::currentLanguage(), "de");
  EXPECT_EQ(Localization::localizedString("Done"), "Fertig");
  // Escaped quotes are unescaped, and the semicolon inside the quotes does not end the entry.
  EXPECT_EQ(Localization::localizedString("Quote"), "a \"b\";c");
  // With no entry the key itself is returned, unless the caller passes a fallback text.
  EXPECT_EQ(Localization::localizedString("Missing"), "Missing");
  EXPECT_EQ(Localization::localizedString("Missing", "Fallback"), "Fallback");
  // There is no fr.lproj, so the choice falls to en. The change takes effect without setting the
  // resource root again.
  Localization::setPreferredLanguages({"fr"});
  EXPECT_EQ(Localization::currentLanguage(), "en");
}

TEST_F(ResourceTest, StandardFoldersLieInsideTheXdgHome) {
  for (const QString& folder : {StandardPaths::applicationSupport(), StandardPaths::documents(),
                                StandardPaths::caches(), StandardPaths::preferences(), StandardPaths::temporary()}) {
    EXPECT_TRUE(folder.startsWith(home.path())) << folder.toStdString();
    EXPECT_TRUE(QDir(folder).exists());
  }
  EXPECT_NE(StandardPaths::applicationSupport(), StandardPaths::documents());
}

// The folder for sockets and files no other user may plant or read: the session's
// runtime folder, else one of the user's own in the temporary folder, closed to
// others even when it was left open; a link planted at that name is refused.
TEST_F(ResourceTest, TheRuntimeFolderIsTheUsersAlone) {
  // isDir() follows links, so a link to a private folder would pass without the separate
  // isSymLink() test.
  const auto ownerOnly = [](const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && !info.isSymLink() && info.ownerId() == getuid() &&
           (info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                  QFile::WriteOther | QFile::ExeOther)) == 0;
  };
  const QString name = QCoreApplication::applicationName();
  EXPECT_EQ(StandardPaths::runtime(), qEnvironmentVariable("XDG_RUNTIME_DIR") + '/' + name);
  EXPECT_TRUE(ownerOnly(StandardPaths::runtime()));

  // The variable is set but empty, which has to count as absent. The result changes between calls,
  // so the environment is read anew each time.
  qputenv("XDG_RUNTIME_DIR", "");
  const QString fallback = QDir::tempPath() + '/' + name + "-runtime-" + QString::number(getuid());
  ASSERT_TRUE(QDir().mkdir(fallback));
  // The folder starts as 0705. The call below must return this same folder with the bits for
  // others taken away.
  ASSERT_TRUE(QFile::setPermissions(
      fallback, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
  EXPECT_EQ(StandardPaths::runtime(), fallback);
  EXPECT_TRUE(ownerOnly(fallback));

  ASSERT_TRUE(QDir(fallback).removeRecursively());
  // The link leads to a folder that exists, so what is refused is the link itself. The answer is
  // then an empty string, which a caller must check before joining a file name to it.
  ASSERT_TRUE(QFile::link(home.path(), fallback));
  EXPECT_EQ(StandardPaths::runtime(), QString());
}

// A folder of the user's own is kept and closed to everyone else, also one an earlier
// version left open to the user's group; a link or a folder anybody may write into is
// left alone, and the fresh folder standing in for it goes when the run ends.
TEST_F(ResourceTest, TheTemporaryFolderIsTheUsersAloneAndAStandInEndsWithTheRun) {
  const QString name = QDir::tempPath() + '/' + QCoreApplication::applicationName() + '-' + QString::number(getuid());
  const QString elsewhere = home.path() + "/elsewhere";
  ASSERT_TRUE(QDir().mkdir(elsewhere));
  // lstat describes the link itself and not its target. The mask 07777 drops the file type and
  // keeps the permission bits; a failed call reads as 0.
  const auto modeOf = [](const QString& path) {
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777 : 0u;
  };
  struct Case {
    const char* name;
    mode_t mode;  // of a folder made at the name; 0 for a link to another folder
    bool kept;
  };
  const Case cases[] = {
      {"a folder closed to others", 0755, true},
      {"a folder open to the user's group", 0775, true},
      {"a folder anybody may write into", 0777, false},
      {"a link to another folder", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.mode != 0) {
      ASSERT_TRUE(QDir().mkdir(name));
      // mkdir is subject to the umask, so the mode is set separately: under a umask of 022 a
      // folder asked for as 0777 would come out as 0755.
      ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), c.mode), 0);
      writeFile(name + "/kept.mp4", "x");
    } else {
      ASSERT_TRUE(QFile::link(elsewhere, name));
    }
    const QString folder = StandardPaths::temporary();
    EXPECT_EQ(modeOf(folder), 0700u);
    if (c.kept) {
      EXPECT_EQ(folder, name);
      EXPECT_TRUE(QFile::exists(name + "/kept.mp4"));
    } else {
      EXPECT_TRUE(folder.startsWith(name + '-')) << folder.toStdString();
      writeFile(folder + "/played.mp4", "x");
      { const ApplicationTeardown teardown; }
      EXPECT_FALSE(QFileInfo::exists(folder));
      EXPECT_EQ(modeOf(name), c.mode == 0 ? 0777u : c.mode) << "what stands at the name is left as it was";
    }
    // The name must be free for the next case. A link is removed as a file, because removing
    // recursively through it would empty the folder behind it.
    EXPECT_TRUE(QFileInfo(name).isSymLink() ? QFile::remove(name) : QDir(name).removeRecursively());
  }
  EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST(Uuid, IsCanonicalUpperCaseAndFresh) {
  // The anchors rule out the braces that QUuid::toString() adds by default, and the character
  // classes rule out its lower-case digits.
  const QRegularExpression form("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
  const QString a = uuidString();
  EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
  EXPECT_NE(a, uuidString());
}
