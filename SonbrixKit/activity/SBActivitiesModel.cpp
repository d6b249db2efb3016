/*
 * Loads activity pages and turns their records into row models, for three lists that differ only
 * in the request and the row factory handed to the constructor. `next` fetches a page, stores its
 * `after` cursor and maps the records through `createActivity_`; `refresh` clears the cursor and
 * goes the same way. The factories return null for records they don't know, and `rows` leaves
 * those out. Work starts on subscription, and the signals hold the model weakly.
 */
#include "SonbrixKit/activity/SBActivitiesModel.h"

#include "SonbrixKit/activity/SBActivityCollaborationRequestModel.h"
#include "SonbrixKit/activity/SBActivityFollowUserActionModel.h"
#include "SonbrixKit/activity/SBActivityJoinCollaborationModel.h"
#include "SonbrixKit/activity/SBActivityUserCommentedPostsModel.h"
#include "SonbrixKit/activity/SBActivityUserLikedPostsModel.h"
#include "SonbrixKit/core/api/SBSonbrixManager.h"
#include "SonbrixKit/core/lists/SBActivityCollaboration.h"
#include "SonbrixKit/core/lists/SBActivityFollowing.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/session/SBSession.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"
#include "SonbrixKit/social/models/SBModelServices.h"

#include <QSet>

using platform::reactive::Signal;

namespace {
using Session = std::shared_ptr<SBSessionModel>;

// Builds the concrete row and returns it as the base type, so a factory's branches share one
// return type. `Row` must be constructible from a session model and a record.
template <typename Row, typename Record>
std::shared_ptr<SBActivityModel> row(const Session& sessionModel, const std::shared_ptr<Record>& record) {
  return std::make_shared<Row>(sessionModel, record);
}

// Order matters: likes and comments on two or more posts are caught first, and with one post or
// none they fall through to the single-action row. "featured" takes that row however many posts it
// has.
std::shared_ptr<SBActivityModel> followingRow(const QVariant& value, const Session& sessionModel) {
  const auto record = value.value<std::shared_ptr<SBActivityFollowing>>();
  if (!record) return nullptr;
  const QString& type = record->type;
  const bool severalPosts = record->posts.size() > 1;
  if (type == QLatin1String("like") && severalPosts) return row<SBActivityUserLikedPostsModel>(sessionModel, record);
  if (type == QLatin1String("comment") && severalPosts) {
    return row<SBActivityUserCommentedPostsModel>(sessionModel, record);
  }
  static const QSet<QString> followedTypes = {"like", "comment", "featured", "mention", "promoted"};
  return followedTypes.contains(type) ? row<SBActivityFollowUserActionModel>(sessionModel, record) : nullptr;
}

std::shared_ptr<SBActivityModel> meRow(const QVariant& value, const Session& sessionModel) {
  const auto record = value.value<std::shared_ptr<SBActivityMe>>();
  // Unlike the following list, this one also takes "follow". The record is tested before its type
  // is read.
  static const QSet<QString> meTypes = {"like", "follow", "featured", "comment", "mention", "promoted"};
  return record && meTypes.contains(record->type) ? row<SBActivityUserActionModel>(sessionModel, record) : nullptr;
}

std::shared_ptr<SBActivityModel> collabRow(const QVariant& value, const Session& sessionModel) {
  const auto record = value.value<std::shared_ptr<SBActivityCollaboration>>();
  if (!record) return nullptr;
  const QString& type = record->type;
  if (type == QLatin1String("collaboration_request")) {
    return row<SBActivityCollaborationRequestModel>(sessionModel, record);
  }
  if (type == QLatin1String("collaboration_accepted")) {
    return row<SBActivityJoinCollaborationModel>(sessionModel, record);
  }
  // Started and shared collaborations use the same general action row; only requests and
  // acceptances have rows of their own.
  if (type == QLatin1String("collaboration_started") || type == QLatin1String("collaboration_shared")) {
    return row<SBActivityUserActionModel>(sessionModel, record);
  }
  return nullptr;
}
}  // namespace

std::shared_ptr<SBActivitiesModel> SBActivitiesModel::following(std::shared_ptr<SBSessionModel> sessionModel) {
  return std::make_shared<SBActivitiesModel>(
      std::move(sessionModel), [](const SBSonbrixManager& manager) { return manager.notificationFollows(); },
      followingRow);
}

std::shared_ptr<SBActivitiesModel> SBActivitiesModel::me(std::shared_ptr<SBSessionModel> sessionModel) {
  return std::make_shared<SBActivitiesModel>(
      std::move(sessionModel), [](const SBSonbrixManager& manager) { return manager.notificationMe(); }, meRow);
}

std::shared_ptr<SBActivitiesModel> SBActivitiesModel::collab(std::shared_ptr<SBSessionModel> sessionModel) {
  return std::make_shared<SBActivitiesModel>(
      std::move(sessionModel), [](const SBSonbrixManager& manager) { return manager.notificationCollab(); }, collabRow);
}

SBActivitiesModel::SBActivitiesModel(std::shared_ptr<SBSessionModel> sessionModel,
                                     const std::function<SBSonbrixManagerRequest(const SBSonbrixManager&)>& makeRequest,
                                     CreateActivity createActivity)
    : SBBaseModel(std::move(sessionModel)),
      request_(SBSonbrixManagerRequest::empty()),
      createActivity_(std::move(createActivity)) {
  // Runs once, during construction. Without a manager the empty request stays for the model's
  // whole life, so a manager that appears later isn't picked up.
  if (const auto manager = SBModelServices::sonbrixManager(*this)) request_ = makeRequest(*manager);
}

Signal SBActivitiesModel::next() {
  const std::weak_ptr<SBActivitiesModel> weak = weak_from_this();
  // Deferred so that the cursor is read at subscription, not when the signal is made. The weak
  // pointer keeps a stored signal from holding the model alive; if the model is gone, the signal
  // ends without a value.
  return Signal::defer([weak] {
    const auto self = weak.lock();
    if (!self) return Signal::empty();
    // Someone not registered gets one empty page, and no request is sent.
    if (!SBModelServices::userIsRegistered(*self)) return Signal::value(QVariantList());
    const Signal page = self->after_ ? self->request_.nextAfter(*self->after_) : self->request_.next();
    // The switch to the main scheduler comes before `map`, so `after_` and the rows are touched
    // there and not where the response arrives.
    return page.deliverOn(SBModelSchedulers::main()).map([weak](const QVariant& value) {
      const auto self = weak.lock();
      const auto received = value.value<std::shared_ptr<SBPagination>>();
      if (!self || !received) return QVariant(QVariantList());
      // Moves on only when a page has arrived; an error passes `map` by, and the next call asks
      // for the same page again.
      self->after_ = received->after;
      return QVariant(self->rows(received->data));
    });
  });
}

Signal SBActivitiesModel::refresh() {
  const std::weak_ptr<SBActivitiesModel> weak = weak_from_this();
  return Signal::defer([weak] {
    const auto self = weak.lock();
    if (!self) return Signal::empty();
    // Cleared on subscription, so merely creating a refresh signal doesn't disturb paging.
    self->after_.reset();
    return self->next();
  });
}

Signal SBActivitiesModel::shouldRefresh() { return session() ? session()->userChanged() : Signal::empty(); }

// Keeps the order of the records but may return fewer than it was given, even none, so an empty
// result doesn't prove that the list has ended.
QVariantList SBActivitiesModel::rows(const QVariantList& records) const {
  QVariantList rows;
  for (const QVariant& record : records) {
    if (auto model = createActivity_(record, sessionModel())) {
      // QVariant matches the exact stored type, so the row is stored as a base model pointer, and
      // readers must ask for that same type.
      rows << QVariant::fromValue(std::static_pointer_cast<SBBaseModel>(model));
    }
  }
  return rows;
}
