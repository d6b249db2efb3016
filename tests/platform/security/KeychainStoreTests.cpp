#include "platform/security/FileKeychainBackend.h"
#include "platform/security/KeychainStore.h"
#include "tests/support/TemporaryHome.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

using platform::security::FileKeychainBackend;
using platform::security::KeychainStore;

mode_t permissionsOf(const QString& path) {
  struct stat info {};
  if (stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

class KeychainStoreTest : public testsupport::TemporaryHomeTest {};

TEST_F(KeychainStoreTest, ItemsLiveInAnOwnerOnlyFileUnderTheDataFolder) {
  KeychainStore store("co.example.cache/STAGING");
  const QByteArray secret("\x00\x01token\xff", 8);

  ASSERT_TRUE(store.setData(secret, "access-token"));

  const QString file = FileKeychainBackend::filePath("co.example.cache/STAGING");
  EXPECT_TRUE(file.startsWith(home.path()));
  EXPECT_EQ(permissionsOf(file), 0600u);
  EXPECT_EQ(permissionsOf(FileKeychainBackend::folder()), 0700u);
  EXPECT_EQ(KeychainStore("co.example.cache/STAGING").data("access-token"), secret);
}

TEST_F(KeychainStoreTest, ServicesAndAccountsKeepTheirItemsApart) {
  KeychainStore production("co.example.cache");
  KeychainStore staging("co.example.cache/STAGING");
  production.setString("prod", "user");
  staging.setString("stage", "user");
  production.setString("other", "uuid");

  production.removeItem("user");

  EXPECT_FALSE(production.string("user").has_value());
  EXPECT_EQ(production.string("uuid"), "other");
  EXPECT_EQ(staging.string("user"), "stage");
}

TEST_F(KeychainStoreTest, AnUnreadableFileIsSetAsideAndReadsAsEmpty) {
  KeychainStore store("co.example.cache");
  store.setString("kept", "user");
  const QString file = FileKeychainBackend::filePath("co.example.cache");
  {
    QFile broken(file);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("{not json");
  }

  EXPECT_FALSE(store.string("user").has_value());
  EXPECT_TRUE(QFile::exists(file + ".unreadable"));
  EXPECT_TRUE(store.setString("new", "user"));
  EXPECT_EQ(store.string("user"), "new");
}

}  // namespace
