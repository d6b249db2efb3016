/*
 * Exercises the JSON maps of the sample records in both directions: reading JSON into records,
 * writing records back, and exchanging property values by name. Inputs are mainly JSON literals
 * turned into objects by parse(), and results are compared field by field or as whole objects. A
 * failed read must give no record and an Error with the mapping domain and a fitting code. The
 * nesting limit is tested on both sides of its edge.
 */
#include "platform/mapping/MappingError.h"
#include "platform/mapping/RecordTransformers.h"
#include "tests/platform/mapping/SampleRecords.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace platform::mapping;
using namespace mappingtest;
using platform::foundation::Error;

namespace {

// A literal that is not valid JSON fails the test through EXPECT, yet still yields an object, an
// empty one, so the caller goes on and may fail again.
QJsonObject parse(const char* text) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
  return document.object();
}

// Holds a value for each mapped property of Post, some in forms that need converting: a boolean as
// 1, a date as text, a shape by its name. needsUpdate is present although Post leaves it unmapped.
const char* fullPost = R"({
  "videoID": "v1", "description": "hello", "pageUrl": "https://example.test/p/v1",
  "createdTime": "2016-03-04T05:06:07.089+0000", "featured": 1, "aspectRatio": "16:9",
  "likesCount": 12, "tags": ["a", "b"],
  "user": {"userId": "u1", "name": "Ann", "picture": "https://example.test/u1.png"},
  "collaborators": [{"profileID": "u2", "name": null}, {"profileID": "u3"}],
  "ios": {"name": "Studio", "open": "vocalyne://open?id=v1"},
  "needsUpdate": true
})";

}  // namespace

TEST(JsonMaps, ReadARecordByItsKeyMap) {
  Error error;
  const auto post = Post::jsonMap().fromJson(parse(fullPost), &error);
  ASSERT_TRUE(post) << error.description().toStdString();

  EXPECT_EQ(post->id, "v1");
  EXPECT_EQ(post->caption, "hello");
  EXPECT_EQ(post->pageUrl, QUrl("https://example.test/p/v1"));
  EXPECT_EQ(post->created, QDateTime(QDate(2016, 3, 4), QTime(5, 6, 7, 89), Qt::UTC));
  EXPECT_TRUE(post->featured);
  // The value map turns the name 16:9 into 7.
  EXPECT_EQ(post->aspect, 7);
  EXPECT_EQ(post->likes, 12);
  EXPECT_EQ(post->tags, QStringList({"a", "b"}));
  ASSERT_TRUE(post->owner);
  EXPECT_EQ(post->owner->id, "u1");  // through the alias setter
  EXPECT_EQ(post->owner->picture, QUrl("https://example.test/u1.png"));
  ASSERT_EQ(post->collaborators.size(), 2);
  EXPECT_EQ(post->collaborators[1]->id, "u3");
  EXPECT_TRUE(post->collaborators[0]->name.isNull());
  EXPECT_EQ(post->appName, "Studio");
  EXPECT_EQ(post->openUrl, QUrl("vocalyne://open?id=v1"));
  EXPECT_FALSE(post->needsUpdate);  // takes no part in JSON
}

TEST(JsonMaps, AbsentAndNullValuesLeaveTheDefaults) {
  Error error;
  // A null ios ends the dotted path ios.name without an error, while text in its place is a
  // WrongType error, as the hostile cases show.
  const auto post = Post::jsonMap().fromJson(parse(R"({"videoID": null, "ios": null, "likesCount": null})"), &error);
  ASSERT_TRUE(post);
  EXPECT_TRUE(post->id.isNull());
  EXPECT_TRUE(post->appName.isNull());
  EXPECT_FALSE(post->likes.has_value());
  EXPECT_FALSE(post->owner);
  EXPECT_TRUE(post->collaborators.isEmpty());
}

TEST(JsonMaps, WriteOmitsOrWritesNullsAsTheRecordDeclares) {
  Post post;
  post.id = "v9";
  post.appName = "Studio";
  post.needsUpdate = true;
  auto person = std::make_shared<Person>();
  person->id = "u9";
  post.owner = person;

  // Post omits nulls, so caption, created and likes are missing here, but Person writes them, so
  // user carries three nulls. An aspect of 0 has no name and is written as the fallback 1:1. Empty
  // lists are values, not nulls, and stay.
  const QJsonObject expected = parse(R"({
    "videoID": "v9", "featured": false, "aspectRatio": "1:1", "tags": [], "collaborators": [],
    "user": {"profileID": "u9", "name": null, "picture": null, "userId": null},
    "ios": {"name": "Studio"}
  })");
  EXPECT_EQ(Post::jsonMap().toJson(post), expected);
}

TEST(JsonMaps, ARecordReadFromJsonWritesTheSameJsonBack) {
  // The text must already be in the written form: featured is true rather than 1, and there is no
  // user, whose userId would come back as profileID.
  const char* text = R"({
    "videoID": "v1", "description": "hello", "pageUrl": "https://example.test/p/v1",
    "createdTime": "2016-03-04T05:06:07.089+0000", "featured": true, "aspectRatio": "16:9",
    "likesCount": 12, "tags": ["a"], "collaborators": [],
    "ios": {"name": "Studio", "open": "vocalyne://open?id=v1"}
  })";
  Error error;
  const auto post = recordFromJson<Post>(parse(text), &error);
  ASSERT_TRUE(post);
  EXPECT_EQ(recordToJson(*post), parse(text));
}

TEST(JsonMaps, PropertyValuesLeaveOutWhatHasNoValue) {
  Person person;
  person.id = "u1";
  // Keys are property names here, id rather than profileID. Null values are left out even though
  // Person's map writes nulls to JSON.
  const QVariantMap values = Person::jsonMap().values(person);
  EXPECT_EQ(values, QVariantMap({{"id", "u1"}}));

  Error error;
  const auto copy = Person::jsonMap().fromValues({{"alias", "u5"}, {"name", "Bo"}}, &error);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->id, "u5");
  // A number is not converted to text, so the whole read fails.
  EXPECT_FALSE(Person::jsonMap().fromValues({{"name", 5}}, &error));
}

TEST(JsonMaps, HostileInputGivesAnErrorAndNoRecord) {
  struct Case {
    const char* name;
    QJsonObject json;
    MappingErrorCode code;
  };
  // Builds a chain of depth records: the loop wraps the leaf depth - 1 times, so nested(3) is a
  // leaf inside two replies lists.
  auto nested = [](int depth) {
    QJsonObject reply{{"text", "leaf"}};
    for (int level = 1; level < depth; ++level) reply = QJsonObject{{"replies", QJsonArray{reply}}};
    return reply;
  };
  QJsonArray crowd;
  // The <= makes one record more than the limit. Empty objects are enough, since absent keys are
  // no error.
  for (qsizetype index = 0; index <= maximumRecords; ++index) crowd.append(QJsonObject());

  const Case postCases[] = {
      {"text where a number belongs", parse(R"({"likesCount": "12"})"), MappingErrorCode::WrongType},
      {"a fraction where a whole number belongs", parse(R"({"likesCount": 1.5})"), MappingErrorCode::WrongType},
      {"a number beyond 64 bits", parse(R"({"likesCount": 1e20})"), MappingErrorCode::WrongType},
      {"a number where text belongs", parse(R"({"videoID": 5})"), MappingErrorCode::WrongType},
      {"an object where text belongs", parse(R"({"description": {}})"), MappingErrorCode::WrongType},
      {"text where a boolean belongs", parse(R"({"featured": "yes"})"), MappingErrorCode::WrongType},
      {"a number in a list of texts", parse(R"({"tags": ["a", 2]})"), MappingErrorCode::WrongType},
      {"an array where a record belongs", parse(R"({"user": []})"), MappingErrorCode::WrongType},
      {"an object where records belong", parse(R"({"collaborators": {}})"), MappingErrorCode::WrongType},
      {"text among records", parse(R"({"collaborators": ["u1"]})"), MappingErrorCode::WrongType},
      {"a wrong type inside a nested record", parse(R"({"user": {"name": 3}})"), MappingErrorCode::WrongType},
      {"a step of a path that is not an object", parse(R"({"ios": "Studio"})"), MappingErrorCode::WrongType},
      {"a date that does not parse", parse(R"({"createdTime": "yesterday"})"), MappingErrorCode::InvalidValue},
      {"an address that does not parse", parse(R"({"pageUrl": "http://[::1"})"), MappingErrorCode::InvalidValue},
      {"too many records", QJsonObject{{"collaborators", crowd}}, MappingErrorCode::TooLarge},
  };
  for (const Case& c : postCases) {
    SCOPED_TRACE(c.name);
    Error error;
    EXPECT_FALSE(recordFromJson<Post>(c.json, &error));
    EXPECT_EQ(error.domain, mappingErrorDomain);
    EXPECT_EQ(error.code, static_cast<int>(c.code));
    EXPECT_FALSE(error.description().isEmpty());
  }

  Error error;
  // The deepest allowed chain maps and a single further level fails, so the limit is inclusive.
  EXPECT_TRUE(recordFromJson<Reply>(nested(maximumNesting), &error));
  EXPECT_FALSE(recordFromJson<Reply>(nested(maximumNesting + 1), &error));
  EXPECT_EQ(error.code, static_cast<int>(MappingErrorCode::TooDeep));
}

TEST(JsonMaps, AnArrayOfRecordsMapsWholeOrNotAtAll) {
  Error error;
  const auto people =
      recordsFromJson<Person>(QJsonArray{QJsonObject{{"profileID", "a"}}, QJsonObject{{"profileID", "b"}}}, &error);
  ASSERT_TRUE(people);
  EXPECT_EQ(people->size(), 2);
  EXPECT_EQ(
      recordsToJson(*people),
      (QJsonArray{
          QJsonObject{{"profileID", "a"}, {"userId", QJsonValue()}, {"name", QJsonValue()}, {"picture", QJsonValue()}},
          QJsonObject{
              {"profileID", "b"}, {"userId", QJsonValue()}, {"name", QJsonValue()}, {"picture", QJsonValue()}}}));
  // One entry that is not an object spoils the whole list, although the first entry is valid.
  EXPECT_FALSE(recordsFromJson<Person>(QJsonArray{QJsonObject{{"profileID", "a"}}, 3}, &error));
  EXPECT_EQ(error.code, static_cast<int>(MappingErrorCode::WrongType));
}

TEST(JsonMaps, ADerivedRecordReadsAndWritesItsBaseMapAndItsOwnProperties) {
  Error error;
  const auto mention = recordFromJson<Mention>(parse(R"({"userId": "u7", "name": "Cy", "offset": 4})"), &error);
  ASSERT_TRUE(mention) << error.description().toStdString();
  EXPECT_EQ(mention->id, "u7");
  EXPECT_EQ(mention->offset, 4);
  // The id read from userId is written as profileID, because both keys set id and the alias getter
  // has no value. Mention's own Omit governs the inherited properties too: no null userId or
  // picture appears.
  EXPECT_EQ(recordToJson(*mention), parse(R"({"profileID": "u7", "name": "Cy", "offset": 4})"));
}
