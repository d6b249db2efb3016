/*
 * Checks how a user record is read from JSON, written back, reduced to a patch, and stored. The
 * record tests need only fixtures. The storage tests pass one cache and one keychain through save,
 * restore and clear: the user itself lives in the cache, while the keychain holds the last email
 * and any user left in the older format.
 */
#include "SonbrixKit/core/foundation/SBCache.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "platform/security/KeychainStore.h"
#include "tests/SonbrixKit/core/records/RecordFixtures.h"
#include "tests/support/TemporaryHome.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

using platform::security::KeychainStore;
using recordtest::fixtureObject;

// A fixture that does not map is reported here with its error, but the null pointer is still
// returned.
std::shared_ptr<QXKUser> userFixture(const QString& name) {
  platform::foundation::Error error;
  auto user = QXKUser::fromJson(fixtureObject("users", name), &error);
  EXPECT_TRUE(user) << name.toStdString() << ": " << error.description().toStdString();
  return user;
}

TEST(QXKUserRecord, TheIdAndNameAreReadUnderEveryAliasAndWrittenOnlyUnderTheirOwnKeys) {
  struct Case {
    const char* fixture;
    const char* userId;
    const char* username;
  };
  for (const Case& c : {Case{"idAsProfileID", "p-1", "ann"}, Case{"idAsUserId", "u-1", "bob"},
                        Case{"idAsId", "i-1", "cid"}, Case{"everyIdAndName", "p-1", "ann"}}) {
    const auto user = userFixture(c.fixture);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userId, c.userId) << c.fixture;
    EXPECT_EQ(user->username, c.username) << c.fixture;
    const QJsonObject json = user->toJson();
    EXPECT_EQ(json.value("profileID").toString(), c.userId) << c.fixture;
    EXPECT_EQ(json.value("username").toString(), c.username) << c.fixture;
    // The aliases are accepted on input only; writing them as well would put the same id or name
    // into the JSON under several keys.
    for (const char* alias : {"userId", "id", "userName"}) EXPECT_FALSE(json.contains(alias)) << c.fixture << alias;
  }
}

TEST(QXKUserRecord, AFullProfileReadsEveryFieldAndAProfileWithoutServicesHasAnEmptyList) {
  const auto user = userFixture("full");
  ASSERT_TRUE(user);
  EXPECT_EQ(user->instruments, QStringList({"guitar", "voice"}));
  ASSERT_EQ(user->services.size(), 2);
  EXPECT_EQ(user->services[0]->id, "p-3instagram");
  EXPECT_TRUE(user->isConnectedToService("instagram"));
  EXPECT_TRUE(user->isConnectedToInstagramOrVine());
  // Service names are compared with case, so only the lower-case form matches.
  EXPECT_FALSE(user->isConnectedToService("Instagram"));
  EXPECT_TRUE(user->isSonBrixUser());
  EXPECT_TRUE(user->isFollowing);
  EXPECT_EQ(user->pushToken, "endpoint-3");
  EXPECT_EQ(user->publicPostsCount, 9);
  EXPECT_EQ(user->collaborationSettings, "request");
  EXPECT_EQ(user->profileUrl, QUrl("https://web.example/u/p-3"));
  ASSERT_TRUE(user->pushNotificationSettings);
  EXPECT_EQ(user->pushNotificationSettings->commented, "off");

  const SBSocialNetworkUser onService = user->socialNetworkUser();
  EXPECT_EQ(onService.socialNetwork, 0);
  EXPECT_EQ(onService.userName, "ann");
  EXPECT_EQ(onService.userProfileImageURL, QUrl("https://img.example/p-3.jpg"));

  const auto bare = userFixture("withoutServices");
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->services.isEmpty());
  EXPECT_FALSE(bare->isSonBrixUser());
}

// A failed mapping returns null and describes itself through the error argument.
TEST(QXKUserRecord, AProfileOfTheWrongTypesIsAMappingErrorNotAUser) {
  platform::foundation::Error error;
  EXPECT_FALSE(QXKUser::fromJson(fixtureObject("users", "wrongTypes"), &error));
  EXPECT_FALSE(error.domain.isEmpty());
}

// The id is set but must not appear, and fields left unset are omitted. The push token changes its
// name on the way out, to snsEndpoint.
TEST(QXKUserRecord, APatchCarriesOnlyTheAllowedKeys) {
  QXKUser patch;
  patch.userId = "p-1";
  patch.bio = "new bio";
  patch.pushToken = "endpoint";
  EXPECT_EQ(patch.patchJSON(), QJsonObject({{"bio", "new bio"}, {"snsEndpoint", "endpoint"}}));

  const auto full = userFixture("full");
  const QJsonObject fullPatch = full->patchJSON();
  // The member called commented is written under the key "comment".
  EXPECT_EQ(fullPatch.value("pushNotificationSettings").toObject(),
            QJsonObject({{"liked", "always"}, {"comment", "off"}}));
  // The notification settings are the one key a patch may hold beyond the allowed list.
  for (const QString& key : fullPatch.keys()) {
    EXPECT_TRUE(QXKUser::allowedPatchKeys().contains(key) || key == "pushNotificationSettings") << key.toStdString();
  }
  // Linking a service sends a list with just that service, whose id is written as personID.
  EXPECT_EQ(QXKUser::patchJsonForService(*full->services[1]).value("services").toArray().first().toObject(),
            QJsonObject({{"personID", "p-3VineV2"}, {"service", "VineV2"}, {"username", "ann.vine"}}));
}

// A given id always wins. Otherwise the id is the signed-in user's id followed by the service
// name, "abc" + "instagram" = "abcinstagram". With neither, it stays null instead of becoming the
// bare service name, which would be the same for every user.
TEST(QXKUserRecord, ALinkedServiceWithoutIdIsNamedAfterTheSignedInUser) {
  EXPECT_EQ(QXKService::serviceWithId({}, "instagram", "me", "abc")->id, "abcinstagram");
  EXPECT_TRUE(QXKService::serviceWithId({}, "instagram", "me", {})->id.isNull());
  EXPECT_EQ(QXKService::serviceWithId("given", "instagram", "me", "abc")->id, "given");
}

TEST(QXKUserRecord, TheDateOfBirthIsCutToItsDateAndStoredBack) {
  const auto user = userFixture("full");
  EXPECT_EQ(user->userDOB(), QDate(1990, 5, 17));
  EXPECT_EQ(user->userDOBText, "1990-05-17");
  // The date is worked out from the text on each call, so text in day-first order gives an invalid
  // date rather than a wrong one.
  user->userDOBText = "17/05/1990";
  EXPECT_FALSE(user->userDOB().isValid());
  user->setUserDOB(QDate(2001, 2, 3));
  EXPECT_EQ(user->userDOBText, "2001-02-03");
}

// The base class is constructed before the members, so the temporary home is in place when the
// cache and the keychain are opened.
class QXKUserStorage : public testsupport::TemporaryHomeTest {
 protected:
  SBCache cache{false};
  KeychainStore keychain = QXKUser::defaultKeychain();
};

TEST_F(QXKUserStorage, ASavedUserIsRestoredWithItsLastEmailAndClearingKeepsTheEmail) {
  userFixture("full")->save(cache, keychain);
  const auto restored = QXKUser::restore(cache, keychain);
  ASSERT_TRUE(restored);
  // Restoring builds a new object, so the two are compared through their JSON.
  EXPECT_EQ(restored->toJson(), userFixture("full")->toJson());
  EXPECT_EQ(QXKUser::lastEmailUsed(keychain), "ann@example.org");

  // Clearing is given only the cache, which is why the email in the keychain outlives it.
  QXKUser::clear(cache);
  EXPECT_FALSE(QXKUser::restore(cache, keychain));
  EXPECT_EQ(QXKUser::lastEmailUsed(keychain), "ann@example.org");

  // Saving a user replaces the remembered email even when there is none to remember, so the old
  // address does not linger.
  userFixture("withoutServices")->save(cache, keychain);
  EXPECT_FALSE(QXKUser::lastEmailUsed(keychain));
}

TEST_F(QXKUserStorage, FollowingCountsGoUpAndDownButNeverBelowZeroAndAreSaved) {
  auto user = userFixture("withoutServices");
  user->followingCount = 1;
  user->follow("a", cache, keychain);
  user->follow("b", cache, keychain);
  user->unfollow("a", cache, keychain);
  // 1 + 1 + 1 - 1 = 2, read back from the cache to show that each change was saved and not just
  // counted in memory.
  EXPECT_EQ(QXKUser::restore(cache, keychain)->followingCount, 2);
  // Four steps down from 2 go 1, 0, 0, 0; the count stops at zero.
  for (int i = 0; i < 4; ++i) user->unfollow("x", cache, keychain);
  EXPECT_EQ(user->followingCount, 0);
  EXPECT_EQ(QXKUser::restore(cache, keychain)->followingCount, 0);
}

TEST_F(QXKUserStorage, ALegacyUserIsMigratedOnceAndItsEntryRemoved) {
  // Plants a user in the old archive format in the keychain while the cache is still empty, the
  // state in which restore() has to migrate.
  keychain.setData(userFixture("full")->archivedData(), QXKUser::legacyStoreKey);

  const auto migrated = QXKUser::restore(cache, keychain);
  ASSERT_TRUE(migrated);
  EXPECT_EQ(migrated->userId, "p-3");
  EXPECT_FALSE(keychain.data(QXKUser::legacyStoreKey));
  EXPECT_EQ(QXKUser::lastEmailUsed(keychain), "ann@example.org");

  // The cached copy answers from now on, also in a new process.
  EXPECT_EQ(QXKUser::restore(cache, keychain)->userId, "p-3");
  home.simulateRestart();
  SBCache relaunched(false);
  EXPECT_EQ(QXKUser::restore(relaunched, keychain)->userId, "p-3");
}

// Cached bytes marked with another record type are deleted, since they can never be read as a
// user. A legacy entry that cannot be decoded is kept, so a failed migration destroys nothing.
TEST_F(QXKUserStorage, StoredBytesOfAnotherKindAreDiscardedAndUnreadableLegacyDataIsLeftAlone) {
  cache.cacheData(QByteArray(R"({"type":"SBAccessToken","record":{"profileID":"p-9"}})"), QXKUser::storeKey);
  keychain.setData("not an archive", QXKUser::legacyStoreKey);

  EXPECT_FALSE(QXKUser::restore(cache, keychain));
  EXPECT_FALSE(cache.fetchDataForKey(QXKUser::storeKey));
  EXPECT_EQ(keychain.data(QXKUser::legacyStoreKey), QByteArray("not an archive"));
}

}  // namespace
