/*
 * Defines sample records and the maps that tie their members to JSON keys. Each record's jsonMap()
 * returns a function-local static, built on first use and shared by its callers afterwards. A
 * property entry pairs a name with a member, or with a getter and a setter, and may then set a key
 * and a transformer; without a key the name itself serves. Nested records are mapped through
 * transformers made for their type.
 */
#pragma once

#include "platform/mapping/JsonMap.h"
#include "platform/mapping/RecordTransformers.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

namespace mappingtest {

using platform::mapping::DatePattern;
using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;
using platform::mapping::recordListTransformer;
using platform::mapping::recordTransformer;
using platform::mapping::ValueTransformer;

// A small family of records shaped like the service's: a nested record, a list of
// records, dotted paths, an alias written through a setter, an unmapped property
// and a property that uses its own name as key.
struct Person {
  QString id;
  QString name;
  QUrl picture;

  // Has no value to give: a Person writes a null userId, and property values leave the alias out.
  // The id itself is written under profileID alone.
  QString alias() const { return {}; }
  // Both keys end in id, so if the JSON carries both, the one applied later wins.
  void setAlias(QString value) { id = std::move(value); }

  static const JsonMap<Person>& jsonMap() {
    static const JsonMap<Person> map(NullValues::Write,
                                     {
                                         property("id", &Person::id).key("profileID"),
                                         property("alias", &Person::alias, &Person::setAlias).key("userId"),
                                         property("name", &Person::name),
                                         property("picture", &Person::picture).through(ValueTransformer::url()),
                                     });
    return map;
  }
};

// A person as mentioned in a caption: a person's map, and where the mention stands.
struct Mention : Person {
  qint64 offset = 0;

  static const JsonMap<Mention>& jsonMap() {
    // The base map brings Person's properties along, and Omit applies to them as well when a
    // Mention is written.
    static const JsonMap<Mention> map(Person::jsonMap(), NullValues::Omit, {property("offset", &Mention::offset)});
    return map;
  }
};

// The defaults count in both directions: an absent key leaves them, and writing sends those that
// are values. A new Post therefore writes featured as false and aspect 0 as 1:1, but no likes.
struct Post {
  QString id;
  QString caption;
  QUrl pageUrl;
  QDateTime created;
  bool featured = false;
  qint64 aspect = 0;
  // Optional, so that no count differs from a count of 0.
  std::optional<qint64> likes;
  QStringList tags;
  std::shared_ptr<Person> owner;
  QList<std::shared_ptr<Person>> collaborators;
  QString appName;
  QUrl openUrl;
  bool needsUpdate = false;

  static const JsonMap<Post>& jsonMap() {
    static const JsonMap<Post> map(
        NullValues::Omit,
        {
            property("id", &Post::id).key("videoID"),
            property("caption", &Post::caption).key("description"),
            property("pageUrl", &Post::pageUrl).through(ValueTransformer::url()),
            property("created", &Post::created)
                .key("createdTime")
                .through(ValueTransformer::date(DatePattern(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.SSSZ")))),
            property("featured", &Post::featured).through(ValueTransformer::boolean()),
            property("aspect", &Post::aspect)
                .key("aspectRatio")
                .through(ValueTransformer::valueMap({{"1:1", 1}, {"16:9", 7}}, 0, QStringLiteral("1:1"))),
            property("likes", &Post::likes).key("likesCount"),
            property("tags", &Post::tags),
            property("owner", &Post::owner).key("user").through(recordTransformer<Person>()),
            property("collaborators", &Post::collaborators).through(recordListTransformer<Person>()),
            property("appName", &Post::appName).key("ios.name"),
            property("openUrl", &Post::openUrl).key("ios.open").through(ValueTransformer::url()),
            property("needsUpdate", &Post::needsUpdate).unmapped(),
        });
    return map;
  }
};

// Replies nest without limit in the type, so only the mapper's limit stops them.
struct Reply {
  QString text;
  QList<std::shared_ptr<Reply>> replies;

  static const JsonMap<Reply>& jsonMap() {
    // recordListTransformer<Reply> is created while this static is still being built. It must not
    // call Reply::jsonMap() at that point, since re-entering the initialisation of a local static
    // is undefined behaviour; the nested map has to be looked up later.
    static const JsonMap<Reply> map(NullValues::Omit,
                                    {
                                        property("text", &Reply::text),
                                        property("replies", &Reply::replies).through(recordListTransformer<Reply>()),
                                    });
    return map;
  }
};

}  // namespace mappingtest
