// The service's side of a studio post: the creation request, which answers where the
// post's files go, the upload of the takes' sound and the app data that names it.
#include "tests/support/SonbrixStandInRecords.h"
#include "tests/support/SonbrixStandInState.h"

#include <QJsonDocument>

namespace testsupport {

using namespace standinrecords;

// Each of the three steps is a request of its own, tied to the others by the id that the first one
// hands out.
std::optional<SonbrixStandInState::Answer> SonbrixStandInState::newPost(const Request& request, const QString& me) {
  const QString& route = request.route;
  if (const auto profile = matched(route, QStringLiteral("/?profiles/([^/]+)")); profile && request.method == "POST") {
    if (me.isEmpty()) return json({{QStringLiteral("message"), QStringLiteral("Sign in first")}}, 401);
    if (profile->at(0) != me) return json({{QStringLiteral("message"), QStringLiteral("Not your profile")}}, 403);
    // Checked before a record is stored here; the two branches below ask for a stored id before
    // they go on.
    if (!newPostAddresses_) return std::nullopt;
    // Counts the records held: n1 for the first, n2 for the second. Ids stay distinct only while
    // no record is removed.
    const QString id = QStringLiteral("n%1").arg(newPosts_.size() + 1);
    QJsonObject record = QJsonDocument::fromJson(request.body).object();
    // Put over whatever the body says, since the PATCH branch compares this owner with the
    // signed-in user.
    record.insert(QLatin1String("profileID"), me);
    newPosts_.insert(id, record);
    QJsonObject created = newPostAddresses_(id);
    // The sound's address is held back here and given in answer to the upload.
    created.remove(QLatin1String("sound"));
    return json(created);
  }
  if (const auto sound = matched(route, QStringLiteral("videos/([^/]+)/app-data/sound"))) {
    if (request.method != "PUT" || !newPosts_.contains(sound->at(0))) return std::nullopt;
    const QJsonObject addresses = newPostAddresses_(sound->at(0));
    return json({{QStringLiteral("appData"),
                  QJsonObject{{QStringLiteral("downloadUrl"), addresses.value(QLatin1String("sound"))}}}});
  }
  if (const auto post = matched(route, QStringLiteral("videos/([^/]+)"))) {
    if (request.method != "PATCH" || !newPosts_.contains(post->at(0))) return std::nullopt;
    if (me.isEmpty()) return json({{QStringLiteral("message"), QStringLiteral("Sign in first")}}, 401);
    if (newPosts_.value(post->at(0)).value(QLatin1String("profileID")).toString() != me) {
      return json({{QStringLiteral("message"), QStringLiteral("Not your post")}}, 403);
    }
    const QJsonValue appData = QJsonDocument::fromJson(request.body).object().value(QLatin1String("appData"));
    // A body without "appData" yields an undefined value, and inserting that removes the key.
    newPosts_[post->at(0)].insert(QLatin1String("appData"), appData);
    return json({});
  }
  return std::nullopt;
}

}  // namespace testsupport
