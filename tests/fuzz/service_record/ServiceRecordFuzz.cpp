// Service answers mapped to the library's records (the analytics service's
// configuration among them): one record, a page of records, and what screens
// derive from them. Hostile bodies must end in a value or a clean
// error; what a post writes must read back, and from then on stay the same (the
// first write may settle a derived caption or name into its stored field). A post's
// caption and a comment go on to the row that shows them, whose every mention must
// read "@" and the name it names.
#include "SonbrixKit/comments/SBCommentModel.h"
#include "SonbrixKit/comments/SBCommentViewModel.h"
#include "SonbrixKit/core/analytics/QXAConfiguration.h"
#include "SonbrixKit/core/foundation/SBSettings.h"
#include "SonbrixKit/core/lists/SBActivityCollaboration.h"
#include "SonbrixKit/core/lists/SBActivityCount.h"
#include "SonbrixKit/core/lists/SBActivityFollowing.h"
#include "SonbrixKit/core/lists/SBActivityMe.h"
#include "SonbrixKit/core/lists/SBApp.h"
#include "SonbrixKit/core/lists/SBBanner.h"
#include "SonbrixKit/core/lists/SBCategory.h"
#include "SonbrixKit/core/lists/SBHashtag.h"
#include "SonbrixKit/core/lists/SBReportReason.h"
#include "SonbrixKit/core/lists/SBTagSearchResult.h"
#include "SonbrixKit/core/net/SBDataMapper.h"
#include "SonbrixKit/core/net/SBJSONSerialization.h"
#include "SonbrixKit/core/records/QXKUser.h"
#include "SonbrixKit/core/records/SBAccessToken.h"
#include "SonbrixKit/core/records/SBAppdata.h"
#include "SonbrixKit/core/records/SBConfig.h"
#include "SonbrixKit/core/records/SBContent.h"
#include "SonbrixKit/core/records/SBMediaPost.h"
#include "SonbrixKit/core/records/SBMediaPostComment.h"
#include "SonbrixKit/core/records/SBMediaPostLike.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/core/records/SBPhotoResult.h"
#include "SonbrixKit/core/records/SBUserMeta.h"
#include "SonbrixKit/core/records/SBVideoResult.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/fuzz/support/FuzzEnvironment.h"

#include <cstdlib>

namespace {

using platform::reactive::Signal;

// The first record a signal sends; aborts when the signal ends without a value or an error.
QVariant valueOf(const Signal& signal) {
  bool finished = false;
  QVariant value;
  signal.subscribe({[&](const QVariant& next) { value = next; },
                    [&](const platform::foundation::Error&) { finished = true; }, [&] { finished = true; }});
  if (!finished) std::abort();
  return value;
}

template <typename R>
std::shared_ptr<R> mapOne(const QVariant& body) {
  valueOf(SBPagination::signalPaginationFor<R>(body));
  return valueOf(SBDataMapper::signalModel<R>(body)).template value<std::shared_ptr<R>>();
}

void exerciseCommentRow(const std::shared_ptr<SBMediaPostComment>& comment) {
  if (!comment) return;
  const SBCommentViewModel row(std::make_shared<SBCommentModel>(*comment, nullptr), nullptr);
  const auto text = row.commentWithUser();
  const QString shown = text.string();
  // The author's name and a space, then the stored text in which each "@" may grow
  // into a name, and nothing more.
  qsizetype longestName = 0;
  for (const auto& mention : comment->mentions) longestName = std::max(longestName, mention->username().size());
  const qsizetype author = comment->user ? comment->user->username.size() + 1 : 0;
  if (shown.size() > author + comment->comment.size() + comment->comment.count(QLatin1Char('@')) * longestName) {
    std::abort();
  }
  QString previous;
  for (int at = 0; at < shown.size(); ++at) {
    const auto mention =
        text.attribute(SBCommentViewModel::mentionAttribute, at).value<std::shared_ptr<SBMediaPostCommentMention>>();
    const QString name = mention ? mention->username() : QString();
    if (!name.isEmpty() && name != previous && !QStringView(shown).mid(at).startsWith(QStringLiteral("@") + name)) {
      std::abort();
    }
    previous = name;
  }
}

void exercisePost(const std::shared_ptr<SBMediaPost>& post) {
  const auto settled = SBMediaPost::fromJson(post->toJson());
  if (!settled) std::abort();
  const QJsonObject written = settled->toJson();
  const auto reread = SBMediaPost::fromJson(written);
  if (!reread || reread->toJson() != written) std::abort();
  post->audioUrl(QStringLiteral("stream.example"), QStringLiteral("media"));
  exerciseCommentRow(post->captionWithMentions());
  post->appdataContent();
  post->uploadCopy()->toJson();
  static SBSettings settings(platform::foundation::UserDefaults::standard());
  SBContent::fromMediaPost(*post, settings)->toMediaPostWithProfileId(QStringLiteral("me"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzsupport::FuzzEnvironment::shared();
  std::optional<platform::foundation::Error> parseError;
  const QVariant body = SBJSONSerialization::parsedJSON(fuzzsupport::bytes(data, size), parseError);
  if (parseError) return 0;

  if (const auto post = mapOne<SBMediaPost>(body)) exercisePost(post);
  if (const auto user = mapOne<QXKUser>(body)) {
    user->patchJSON();
    user->userDOB();
    if (QXKUser::unarchive(user->archivedData()) == nullptr) std::abort();
  }
  if (const auto me = mapOne<SBActivityMe>(body)) {
    me->users();
    me->comment();
  }
  if (const auto following = mapOne<SBActivityFollowing>(body)) following->comment();
  mapOne<SBActivityCollaboration>(body);
  mapOne<SBActivityCount>(body);
  mapOne<SBApp>(body);
  mapOne<SBAppdata>(body);
  mapOne<SBBanner>(body);
  mapOne<SBCategory>(body);
  mapOne<SBHashtag>(body);
  mapOne<SBMediaPostLike>(body);
  mapOne<SBReportReason>(body);
  mapOne<SBTagSearchResult>(body);
  mapOne<SBUserMeta>(body);
  if (const auto token = mapOne<SBAccessToken>(body); token && token->user) {
    if (QXKUser::unarchive(token->user->archivedData()) == nullptr) std::abort();
  }
  if (const auto comment = mapOne<SBMediaPostComment>(body)) exerciseCommentRow(comment);
  mapOne<SBConfig>(body);
  mapOne<SBVideoResult>(body);
  mapOne<SBPhotoResult>(body);
  mapOne<QXAConfiguration>(body);
  return 0;
}
