#pragma once

#include "SonbrixKit/core/session/SBAppLink.h"
#include "SonbrixKit/social/models/SBBaseModel.h"

#include <memory>

class SBMediaPost;
class SBMediaPostAppLinks;

// One app link to follow: a post to open, make, import or join in the app that made
// it, or a featured post's author on the network it came from. Built from a post's
// app links as "<scheme>://<action>?id=<post>" (no query without a post), or read
// from a link the system handed the program. A link of one of this program's own
// schemes ends the current flow with the link as its result, for the host; any
// other leaves the program as an outside address. Main thread.
class SBOpenModel : public SBBaseModel {
 public:
  SBOpenModel(SBAppLink link, std::shared_ptr<SBSessionModel> sessionModel);

  static std::shared_ptr<SBOpenModel> makeWithMediaPost(const SBMediaPost& post,
                                                        std::shared_ptr<SBSessionModel> sessionModel);
  static std::shared_ptr<SBOpenModel> importWithMediaPost(const SBMediaPost& post,
                                                          std::shared_ptr<SBSessionModel> sessionModel);
  static std::shared_ptr<SBOpenModel> collaborateWithMediaPost(const SBMediaPost& post,
                                                               std::shared_ptr<SBSessionModel> sessionModel);
  // A make link without a post, for an app of the partner list.
  static std::shared_ptr<SBOpenModel> makeWithAppLinks(const SBMediaPostAppLinks& appLinks,
                                                       std::shared_ptr<SBSessionModel> sessionModel);
  // The author's page on the network the post was featured from; none for a post
  // not featured from one of the two networks with app pages.
  static std::shared_ptr<SBOpenModel> featuredWithMediaPost(const SBMediaPost& post,
                                                            std::shared_ptr<SBSessionModel> sessionModel);
  // A received link, refused (no `openURL`) when its scheme is not `schema`.
  static std::shared_ptr<SBOpenModel> withSchema(const QString& schema, const QUrl& url,
                                                 std::shared_ptr<SBSessionModel> sessionModel);

  // The action word of a type; empty for none.
  static QString typeToString(SBAppLink::Type type);

  SBAppLink::Type type() const { return link_->type(); }
  const QString& mediaPostId() const { return link_->mediaPostId(); }
  const QUrl& openURL() const { return link_->openURL(); }
  bool canOpenURL() const { return link_->canOpenURL(); }
  // Not one of this program's declared schemes.
  bool externalApp() const;
  // Hands the link on; false when an outside address could not be opened.
  bool open() const;

 private:
  static std::shared_ptr<SBOpenModel> forPost(SBAppLink::Type type, const SBMediaPost& post,
                                              std::shared_ptr<SBSessionModel> sessionModel);

  std::shared_ptr<const SBAppLink> link_;
};
