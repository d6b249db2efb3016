/*
 * Checks how links and push payloads are understood, without a running session. SBAppLink::fromURL
 * splits an address into an action, a post id and whether it can be opened, while
 * universalLinkPostId gives the id of a web address or none. A payload becomes an
 * SBActivityPushModel, whose handlePush calls a host that notes each call as text. On all three
 * routes an id that could alter a path, such as one with "..", is not passed on.
 */
#include "SonbrixKit/core/session/SBActivityPushModel.h"
#include "SonbrixKit/core/session/SBAppLink.h"
#include "SonbrixKit/core/session/SBLinkIdentifier.h"
#include "tests/SonbrixKit/core/session/RecordingSessionDelegate.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

const QString scheme = "vocalynesb";

TEST(SBAppLinkTest, LinksOfTheAppSchemeNameAnActionAndAPost) {
  struct Case {
    const char* url;
    SBAppLink::Type type;
    QString postId;
    // Separate from the type: an unknown action with an id has type none and still opens, and make
    // opens without an id, while open and collaborate need one. A foreign scheme is parsed in full
    // but does not open.
    bool opens;
  };
  // An id parameter wins wherever it stands in the query: ref=x&id=5 gives 5. Without id or
  // postId, the value of ref serves, so ref=5&from=mail also gives 5.
  const std::vector<Case> cases = {
      {"vocalynesb://open?id=P1", SBAppLink::open, "P1", true},
      {"vocalynesb://media?id=P1", SBAppLink::open, "P1", true},
      {"vocalynesb://collaborate?id=P-2_x&from=mail", SBAppLink::collaborate, "P-2_x", true},
      {"vocalynesb://make", SBAppLink::make, "", true},
      {"vocalynesb://import?id=P1", SBAppLink::importPost, "P1", true},
      {"vocalynesb://collaborate?ref=x&id=5", SBAppLink::collaborate, "5", true},
      {"vocalynesb://collaborate?id=5&ref=x", SBAppLink::collaborate, "5", true},
      {"vocalynesb://open?postId=P8", SBAppLink::open, "P8", true},
      {"vocalynesb://open?ref=5&from=mail", SBAppLink::open, "5", true},
      {"vocalynesb://open?ref", SBAppLink::open, "", false},
      {"vocalynesb://open?postId=..%2Fprofiles%2Fme", SBAppLink::open, "", false},
      {"vocalynesb://unknown?id=P1", SBAppLink::none, "P1", true},
      {"vocalynesb://open", SBAppLink::open, "", false},
      {"vocalynesb://collaborate?id=", SBAppLink::collaborate, "", false},
      {"otherapp://open?id=P1", SBAppLink::open, "P1", false},
      {"vocalynesb://open?id=..%2Fprofiles%2Fme", SBAppLink::open, "", false},
      {"vocalynesb://open?id=a%20b", SBAppLink::open, "", false},
  };
  for (const Case& c : cases) {
    const SBAppLink link = SBAppLink::fromURL(scheme, QUrl(c.url));
    EXPECT_EQ(link.type(), c.type) << c.url;
    EXPECT_EQ(link.mediaPostId(), c.postId) << c.url;
    EXPECT_EQ(link.canOpenURL(), c.opens) << c.url;
  }
}

// The path must be exactly a name, p and the id, though one slash at the end is tolerated. Hosts
// are compared whole: an address that merely begins with a listed host name is refused.
TEST(SBAppLinkTest, UniversalLinksOpenOnlyHostSegmentPAndAValidId) {
  const QStringList hosts = {"www.sonbrix.example", "staging.sonbrix.example"};
  const std::vector<std::pair<const char*, std::optional<QString>>> cases = {
      {"https://www.sonbrix.example/anna/p/P9", "P9"},
      {"https://staging.sonbrix.example/x/p/P9/", "P9"},
      {"https://www.sonbrix.example/anna/q/P9", std::nullopt},
      {"https://www.sonbrix.example/anna/p/P9/more", std::nullopt},
      {"https://www.sonbrix.example/p/P9", std::nullopt},
      {"https://evil.example/anna/p/P9", std::nullopt},
      {"https://www.sonbrix.example.evil.example/anna/p/P9", std::nullopt},
      {"https://www.sonbrix.example/anna/p/%2E%2E", std::nullopt},
  };
  for (const auto& [url, postId] : cases) EXPECT_EQ(SBAppLink::universalLinkPostId(QUrl(url), hosts), postId) << url;
  // An empty host list accepts no host, rather than every host.
  EXPECT_EQ(SBAppLink::universalLinkPostId(QUrl("https://www.sonbrix.example/a/p/P9"), {}), std::nullopt);
}

TEST(SBLinkIdentifierTest, AcceptsOnlyUnreservedTextsOfBoundedLength) {
  for (const QString& id : QStringList{"P1", "a-b_c.d~e", QString(128, 'x')}) {
    EXPECT_TRUE(SBLinkIdentifier::isValid(id)) << id.toStdString();
  }
  // "." and ".." use only permitted characters but are refused, since they have a special meaning
  // as path segments. The length limit lies between 128, accepted above, and 129, refused here.
  for (const QString& id : QStringList{"", ".", "..", "a/b", "a?b", "a b", "é", QString(129, 'x')}) {
    EXPECT_FALSE(SBLinkIdentifier::isValid(id)) << id.toStdString();
  }
}

TEST(SBActivityPushModelTest, PayloadsRouteToTheActivityTabOrToAPost) {
  struct Case {
    QVariantMap payload;
    QStringList calls;  // empty: the payload is not understood
  };
  // The action picks the route. A promoted post goes to tab 1 even though it has an id, while open
  // needs an id and prefers postId to videoId. The number 42 is taken as the text "42", but a list
  // is not unpacked.
  const std::vector<Case> cases = {
      {{{"action", "like"}}, {"activities:1"}},
      {{{"action", "promoted"}, {"postId", "P1"}}, {"activities:1"}},
      {{{"action", "request_collaboration"}}, {"activities:2"}},
      {{{"action", "open"}, {"postId", "P1"}, {"videoId", "V1"}}, {"open:P1"}},
      {{{"action", "open"}, {"videoId", "V1"}}, {"open:V1"}},
      {{{"action", "open"}, {"postId", 42}}, {"open:42"}},
      {{{"action", "open"}}, {}},
      {{{"action", "open"}, {"postId", "../feed"}}, {}},
      {{{"action", "open"}, {"postId", QVariantList{"P1"}}}, {}},
      {{{"action", "dance"}}, {}},
      {{{"postId", "P1"}}, {}},
  };
  for (const Case& c : cases) {
    const auto model = SBActivityPushModel::fromPayload(c.payload);
    RecordingSessionDelegate host;
    // A refused payload gives no model, so the host's calls stay empty, as the rows with {}
    // expect.
    if (model) model->handlePush(host);
    EXPECT_EQ(host.calls, c.calls) << QJsonDocument(QJsonObject::fromVariantMap(c.payload)).toJson().toStdString();
  }
}

}  // namespace
