#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class SBBaseModel;
class SBSessionModel;

// The models of the screens that feature folders above this one build (people,
// activity, discover, sharing, sign-in, store and web pages), which the post model
// and the model factory hand out by kind. Each feature installs its makers when the
// application starts; a kind nobody installed makes none. Makers run on the caller's
// thread (the main thread); installing happens before any screen exists.
class SBFeatureModels {
 public:
  enum class Kind {
    UserFromUser,          // subject: std::shared_ptr<QXKUser>; none for a user without an id
    UserFromMediaPost,     // subject: std::shared_ptr<SBMediaPost>, its owner
    UserFromCollaborator,  // subject: SBCollaborator
    OpenMake,              // subject: std::shared_ptr<SBMediaPost>, for the four open models
    OpenImport,
    OpenCollaborate,
    OpenFeatured,
    Share,              // subject: std::shared_ptr<SBMediaPost>
    Store,              // subject: std::shared_ptr<SBMediaPost>, for its app links
    WebContent,         // subject: QVariantMap {"url": QUrl, "title": QString}
    Authentication,     // no subject
    JoinCollaboration,  // subject: std::shared_ptr<SBMediaPost>
    FeaturedPosts,      // no subject, for the five lists of the discover tab
    CollaborativeFeed,
    Channels,
    PeopleSearch,
    TagSearch,
  };
  using Maker = std::function<std::shared_ptr<SBBaseModel>(std::shared_ptr<SBSessionModel> sessionModel,
                                                           const QVariant& subject)>;

  static void install(Kind kind, Maker maker);
  static std::shared_ptr<SBBaseModel> make(Kind kind, std::shared_ptr<SBSessionModel> sessionModel,
                                           const QVariant& subject = {});
};
