/*
 * Builds the message of a user action row and routes the taps on it. The constructor joins the
 * names, the message body and, where there is one, the quoted comment, then hands the result to
 * setTexts. A tap on a marked part comes back through linkSelected as an attribute and a value,
 * and the matching handler looks the value up in the row model again. The indexes in the message
 * must therefore keep matching the order of the model's users and of the comment's mentions.
 */
#include "SonbrixKit/activity/SBActivityUserActionViewModel.h"

#include "SonbrixKit/activity/SBActivityMessageText.h"
#include "SonbrixKit/activity/SBActivityUserActionModel.h"
#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/feed/SBFeedPostViewModel.h"
#include "SonbrixKit/people/SBUserMentionModel.h"
#include "SonbrixKit/people/SBUserModel.h"
#include "SonbrixKit/social/models/SBFeedPostModel.h"
#include "SonbrixKit/social/models/SBModelFactory.h"
#include "SonbrixKit/social/viewmodels/SBViewManager.h"

namespace {
// The limit is inclusive: with 5 users a tap on a name opens that user's profile, with 6 it opens
// the list.
constexpr int namesThatOpenAProfile = 5;
QString activityTitle() { return SBCoreKitConstants::localizedString(QStringLiteral("Activity")); }
}  // namespace

SBActivityUserActionViewModel::SBActivityUserActionViewModel(std::shared_ptr<SBActivityUserActionModel> model,
                                                             std::shared_ptr<SBViewManager> viewManager)
    : SBActivityRowViewModel(std::move(model), std::move(viewManager)) {
  // Read back from the base class because the model argument has been moved from by now; a row
  // model is required here.
  const auto& row = *rowModel();
  auto message = SBActivityMessageText::names(row.userModels(), row.totalCount());
  if (const auto comment = quotedComment()) {
    SBActivityMessageText::appendBody(message, row.message(), QStringLiteral(": "));
    message.append(SBActivityMessageText::quote(*comment));
  } else {
    SBActivityMessageText::appendBody(message, row.message());
  }
  setTexts(std::move(message));
}

// Only a comment or mention by one user is quoted.
std::shared_ptr<SBMediaPostComment> SBActivityUserActionViewModel::quotedComment() const {
  const auto& row = *rowModel();
  if (row.type() != QLatin1String("comment") && row.type() != QLatin1String("mention")) return nullptr;
  const auto& record = row.activity();
  // This counts the users in the entry, not the user models, so a user skipped for lack of a model
  // still rules out the quote.
  if (!record || record->users().size() > 1) return nullptr;
  auto comment = record->comment();
  return comment && !comment->comment.isEmpty() ? comment : nullptr;
}

void SBActivityUserActionViewModel::postImageSelected() { openPost(rowModel()->postId()); }

std::shared_ptr<platform::ui::ViewController> SBActivityUserActionViewModel::previewPost() const {
  const auto& row = *rowModel();
  const auto factory = row.modelFactory();
  // A peek needs a video, a factory to build the post model and a view manager to show it; lacking
  // one of them, there is no preview.
  if (row.videoUrl().isEmpty() || !factory || !viewManager()) return nullptr;
  SBModelFactory::ActivityRow activity{row.thumbnailUrl(), row.videoUrl(), {}, {}, {}};
  // Without a first user the owner's fields stay empty and the preview is still built.
  if (const auto& user = row.userModel()) {
    activity.username = user->username();
    activity.profileImageUrl = user->profileImageUrl();
    activity.profileId = user->profileId();
  }
  return viewManager()->preview(
      SBFeedPostViewModel::create(factory->feedModelFromActivity(activity), viewManager(), true, false));
}

void SBActivityUserActionViewModel::activityMessageSelected() {
  const auto& users = rowModel()->userModels();
  // A row with no users takes the list branch too.
  if (users.size() == 1) {
    openProfile(users.first());
  } else {
    openUsers(activityTitle());
  }
}

void SBActivityUserActionViewModel::shouldInteractWithURL(const QUrl& url) const {
  if (url.scheme() == QLatin1String("hash") && !url.host().isEmpty()) openHashtag(url.host());
}

void SBActivityUserActionViewModel::handleUserNameSelected(int index) const {
  const auto& users = rowModel()->userModels();
  if (index < 0 || index >= users.size()) return;
  if (users.size() <= namesThatOpenAProfile) {
    openProfile(users.at(index));
  } else {
    openUsers(activityTitle());
  }
}

void SBActivityUserActionViewModel::handleMentionSelected(int index) const {
  const auto comment = quotedComment();
  // The index comes from the message text, so it is checked against the list, and a null mention
  // is ignored.
  if (!comment || index < 0 || index >= comment->mentions.size() || !comment->mentions.at(index)) return;
  openProfile(SBUserMentionModel(comment->mentions.at(index), rowModel()->sessionModel()).userModel());
}

void SBActivityUserActionViewModel::linkSelected(const QString& attribute, const QString& value) const {
  // For names and mentions the value must be a decimal index; toInt gives 0, the first entry, for
  // other text.
  if (attribute == SBActivityMessageText::hashtagAttribute) shouldInteractWithURL(QUrl(value));
  if (attribute == SBActivityMessageText::userNameAttribute) handleUserNameSelected(value.toInt());
  if (attribute == SBActivityMessageText::mentionAttribute) handleMentionSelected(value.toInt());
}
