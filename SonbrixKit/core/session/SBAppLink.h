#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

// What a link from outside asks of the app, read from the link alone: a link of the
// app's scheme names an action as its host ("open" or "media", "make",
// "import", "collaborate") and a post id as the value of its query parameter "id",
// or of its first parameter when it has no "id"; a universal link of the service's
// web host has
// the path "/", any segment, "p" and the post id. A post id that is not a valid id
// (SBLinkIdentifier) makes the link one the app cannot open. Values, any thread.
class SBAppLink {
 public:
  enum Type : int { none = 0, open = 1, make = 2, importPost = 3, collaborate = 4 };

  SBAppLink() = default;
  SBAppLink(Type type, QString mediaPostId, QUrl openURL);

  // The link of `url` for an app whose scheme is `appSchema` (none: any scheme).
  // A link of another scheme, an open or collaborate link without a post id, and a
  // link with an invalid post id have no `openURL`.
  static SBAppLink fromURL(const QString& appSchema, const QUrl& url);
  // The post a universal link opens: `url`'s host must be one of `webHosts`
  // exactly; none for any other host or path.
  static std::optional<QString> universalLinkPostId(const QUrl& url, const QStringList& webHosts);

  // Whether the link can be followed: it has an address with a scheme.
  bool canOpenURL() const { return !openURL_.scheme().isEmpty(); }
  Type type() const { return type_; }
  // Empty when the link names none.
  const QString& mediaPostId() const { return mediaPostId_; }
  const QUrl& openURL() const { return openURL_; }

 private:
  static QString postIdOf(const QUrl& url);
  static Type typeOfAction(const QString& action);

  Type type_ = none;
  QString mediaPostId_;
  QUrl openURL_;
};

Q_DECLARE_METATYPE(std::shared_ptr<const SBAppLink>)
