#pragma once

#include "SonbrixKit/core/api/SBRequestBuilder.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/people/SBProfileModel.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/viewmodels/SBScreenTable.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"
#include "platform/ui/controllers/NavigationController.h"
#include "tests/SonbrixKit/social/models/SocialModelTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <initializer_list>
#include <utility>

namespace sonbrixtest {

// The social session of SocialModelTest with profile pages on a view manager: a
// signed-in account of one's own, pages of the signed-in user and of others, and
// profiles as the service answers them.
class ProfileTest : public SocialModelTest {
 protected:
  ~ProfileTest() override {
    manager->dismissAll();
    SBScreenTable::shared().reset();
  }

  // Signs in as `userId` with an address, as an account of one's own has.
  void signInRegistered(const QString& userId = QStringLiteral("me")) {
    const QJsonObject answer{
        {"accessToken", "token-" + userId},
        {"profile", QJsonObject{{"profileID", userId}, {"username", userId}, {"email", userId + "@example.com"}}}};
    provider->answer("POST", pathOf(SBRequestBuilder().buildUserLogin("a@example.com", "secret")),
                     ProviderAnswer::json(QJsonDocument(answer).toJson()));
    record(session->loginWithEmail("a@example.com", "secret"));
    run();
    provider->clearRequests();
  }
  std::shared_ptr<SBProfileViewModel> pageOf(const QString& id) {
    return SBProfileViewModel::create(
        SBProfileModel::forUser(std::make_shared<SBUserModel>(sessionModel, id, false), sessionModel), manager);
  }
  std::shared_ptr<SBProfileViewModel> ownPage() {
    return SBProfileViewModel::create(SBProfileModel::forCurrentUser(sessionModel), manager);
  }
  // The service's answer to the profile of `id`.
  void answerProfile(const QString& id, const QJsonObject& fields) {
    QJsonObject record = fields;
    record.insert("profileID", id);
    provider->answer("GET", "profiles/" + id, ProviderAnswer::json(QJsonDocument(record).toJson()));
  }
  // A page of `id` (the Profile tab's own page with `ownTab`) whose profile was fetched.
  std::shared_ptr<SBProfileViewModel> fetched(const QString& id, const QJsonObject& fields, bool ownTab = false) {
    answerProfile(id, fields);
    auto page = ownTab ? ownPage() : pageOf(id);
    page->setIsProfilePageDisplay(ownTab);
    record(page->fullProfileRefresh());
    return page;
  }
  // A user record's "services" list of (network, handle) entries.
  static QJsonArray services(std::initializer_list<std::pair<const char*, const char*>> entries) {
    QJsonArray list;
    for (const auto& [name, handle] : entries) list.append(QJsonObject{{"service", name}, {"username", handle}});
    return list;
  }
  int requestsTo(const QString& path) const {
    int count = 0;
    for (const auto& request : provider->requests()) count += request.path == path;
    return count;
  }

  std::shared_ptr<platform::ui::NavigationController> root =
      std::make_shared<platform::ui::NavigationController>(std::make_shared<platform::ui::ViewController>());
  std::shared_ptr<SBViewManager> manager = std::make_shared<SBViewManager>(root, false);
};

}  // namespace sonbrixtest
