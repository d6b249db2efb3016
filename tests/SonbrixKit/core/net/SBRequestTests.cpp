/*
 * Checks the parts a request is made of without a server: query strings, the request record,
 * mappers, JSON conversion and signal operators. The signals used here end while they are being
 * subscribed to, so a recorder can be read as soon as recorded() returns. Failures are told apart
 * by their error code and, where it matters, by the cause in the user info.
 */
#include "SonbrixKit/core/foundation/SBDictionary.h"
#include "SonbrixKit/core/foundation/SBError.h"
#include "SonbrixKit/core/foundation/SBSignalOperators.h"
#include "SonbrixKit/core/net/SBJSONSerialization.h"
#include "SonbrixKit/core/net/SBMapper.h"
#include "SonbrixKit/core/net/SBSonbrixRequest.h"
#include "platform/mapping/JsonMap.h"
#include "tests/platform/reactive/EventRecorder.h"

#include <gtest/gtest.h>

using platform::reactive::Signal;
using reactivetest::EventRecorder;

namespace {

// A small record for the mapper tests. Its property table is a function-local static, built on
// first use and then shared by reference.
struct Song {
  QString id;
  int plays = 0;
  static const platform::mapping::JsonMap<Song>& jsonMap() {
    static const platform::mapping::JsonMap<Song> map(platform::mapping::NullValues::Omit,
                                                      {
                                                          platform::mapping::property("id", &Song::id),
                                                          platform::mapping::property("plays", &Song::plays),
                                                      });
    return map;
  }
};

// No event loop runs here, so this suits only signals that deliver their events during the
// subscription itself.
EventRecorder recorded(const Signal& signal) {
  EventRecorder recorder;
  recorder.record(signal);
  return recorder;
}

}  // namespace

TEST(SBDictionaryTest, QueryItemsEscapeEveryKeyAndValueSoNoneCanEndEarlyOrAddAParameter) {
  // A list becomes key[] once per element and a nested map becomes key[inner], with the brackets
  // escaped as %5B and %5D. Text is escaped byte by byte as UTF-8, so é gives %C3%A9, while a
  // space gives %20 rather than a plus sign.
  const struct {
    QVariantMap parameters;
    QStringList items;
  } cases[] = {
      {{{"flag", true}}, {"flag=true"}},
      {{{"n", 1}}, {"n=1"}},
      {{{"ids", QVariantList{1, 2}}}, {"ids%5B%5D=1", "ids%5B%5D=2"}},
      {{{"f", QVariantMap{{"a", "b"}}}}, {"f%5Ba%5D=b"}},
      {{{"q", "a&b=c"}}, {"q=a%26b%3Dc"}},
      {{{"q", "é #+/"}}, {"q=%C3%A9%20%23%2B%2F"}},
      {{{"a b", "x"}}, {"a%20b=x"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SBDictionary::queryParams(c.parameters), c.items) << c.items.join(' ').toStdString();
  EXPECT_EQ(SBDictionary::serializeParams({{"a", 1}, {"b", "x y"}}), "a=1&b=x%20y");
}

// Keys found on one side only are all kept. For "k", present in both, the first argument's value
// stays.
TEST(SBDictionaryTest, MergeKeepsTheReceiversValue) {
  EXPECT_EQ(SBDictionary::merge({{"k", "mine"}, {"a", 1}}, {{"k", "theirs"}, {"b", 2}}),
            (QVariantMap{{"k", "mine"}, {"a", 1}, {"b", 2}}));
}

TEST(SBSonbrixRequestTest, MediaTypesNameTheTypeAndVersion) {
  SBSonbrixRequest request;
  request.setAcceptType("post");
  request.setContentType("comment");
  EXPECT_EQ(request.headers().value("Accept"), "application/vnd.pavrell.post+json; version=1.0; charset=UTF-8");
  EXPECT_EQ(request.headers().value("Content-Type"),
            "application/vnd.pavrell.comment+json; version=1.0; charset=UTF-8");
  // Setting the type again replaces the header, and the version is 1.0 unless one is given.
  request.setAcceptType("channel", "1.1");
  EXPECT_EQ(request.headers().value("Accept"), "application/vnd.pavrell.channel+json; version=1.1; charset=UTF-8");
}

TEST(SBSonbrixRequestTest, TheCursorIsAddedOnlyToParametersThatExist) {
  SBSonbrixRequest bare;
  // Parameters were never set, so the cursor is dropped instead of creating them. A paged request
  // therefore has to call setParameters before setAfter.
  bare.setAfter(QString("42"));
  EXPECT_TRUE(bare.parameters().isEmpty());

  SBSonbrixRequest paged;
  paged.setParameters({{"size", 20}});
  // No cursor, as on a first page, adds no "after" key at all.
  paged.setAfter(std::nullopt);
  EXPECT_EQ(paged.parameters(), (QVariantMap{{"size", 20}}));
  paged.setAfter(QString("42"));
  EXPECT_EQ(paged.parameters(), (QVariantMap{{"size", 20}, {"after", "42"}}));
}

TEST(SBSonbrixRequestTest, ACopyKeepsItsKindBodyHeadersAndQueryButNotItsCacheInformation) {
  SBSonbrixRequest request;
  request.setHTTPMethod("PUT");
  request.setPath("/posts/7");
  request.setBody("raw bytes");
  request.setAcceptType("post");
  request.setParameters({{"size", 3}});
  request.setCacheInformation(SBCacheInformation::withCacheKey("posts", 0));

  const std::shared_ptr<SBEndpoint> copy = request.copy();
  // copy() returns the base type, so the cast checks that the derived kind survived.
  ASSERT_TRUE(std::dynamic_pointer_cast<SBSonbrixRequest>(copy));
  EXPECT_EQ(copy->HTTPMethod(), "PUT");
  EXPECT_EQ(copy->path(), "/posts/7");
  EXPECT_EQ(copy->body(), "raw bytes");
  EXPECT_EQ(copy->headers(), request.headers());
  EXPECT_EQ(copy->parameters(), request.parameters());
  // A copy is therefore not cached unless it is given cache information of its own.
  EXPECT_FALSE(copy->cacheInformation());

  // The copy is a record of its own.
  copy->setHeader("Accept", "other");
  EXPECT_NE(request.headers().value("Accept"), "other");
}

TEST(SBMapperTest, BodiesBecomeRecordsOrParsingErrors) {
  const auto mapper = SBMapper::mapModel<Song>();
  const EventRecorder song = recorded(mapper->map(QVariantMap{{"id", "s1"}, {"plays", 4}}));
  ASSERT_TRUE(song.completed());
  const auto record = song.values().value(0).value<std::shared_ptr<Song>>();
  ASSERT_TRUE(record);
  EXPECT_EQ(record->id, "s1");
  EXPECT_EQ(record->plays, 4);

  // A null body is a valid empty answer: the signal completes and gives no error.
  const EventRecorder none = recorded(mapper->map({}));
  EXPECT_TRUE(none.completed());
  EXPECT_FALSE(none.values().value(0).isValid());

  // Input that is not an object is refused before any property is read, so there is no cause to
  // report. The object with text for the integer "plays" fails inside the property mapping, and
  // that error is kept as the cause.
  const struct {
    QVariant json;
    bool hasCause;
  } failures[] = {{QVariantList{1}, false}, {"text", false}, {QVariantMap{{"plays", "many"}}, true}};
  for (const auto& failure : failures) {
    const EventRecorder failed = recorded(mapper->map(failure.json));
    ASSERT_TRUE(failed.error()) << failure.json.toString().toStdString();
    EXPECT_EQ(failed.error()->code, SBError::parsingCode);
    EXPECT_EQ(failed.error()->userInfo.value(SBErrorDomain::causeKey).canConvert<SBErrorDomain::Error>(),
              failure.hasCause);
  }

  // Neither element has "plays", which shows that a missing property does not fail the mapping.
  const EventRecorder list =
      recorded(SBDataMapper::signalModels<Song>(QVariantList{QVariantMap{{"id", "a"}}, QVariantMap{{"id", "b"}}}));
  ASSERT_EQ(list.values().value(0).toList().size(), 2);
}

// A default-constructed mapper reports its state through the signal, with a code that callers can
// tell from a parsing failure.
TEST(SBMapperTest, AMapperWithoutAFunctionFailsWithTheMapperError) {
  const EventRecorder failed = recorded(SBMapper().map(QVariantMap{}));
  ASSERT_TRUE(failed.error());
  EXPECT_EQ(failed.error()->domain, SBError::shared().domain());
  EXPECT_EQ(failed.error()->code, SBError::mapperCode);
}

// Empty input counts as "nothing" in both directions: an empty dictionary gives no bytes and empty
// bytes give no value, both without an error. Only text that is present but malformed fails.
TEST(SBJSONSerializationTest, EmptyInputIsNoneAndBrokenJSONIsAParsingError) {
  const EventRecorder empty = recorded(SBJSONSerialization::serializeJSON({}));
  EXPECT_TRUE(empty.completed());
  EXPECT_FALSE(empty.values().value(0).isValid());
  EXPECT_EQ(recorded(SBJSONSerialization::serializeJSON({{"a", 1}})).values().value(0).toByteArray(), R"({"a":1})");
  EXPECT_FALSE(recorded(SBJSONSerialization::parseJSON({})).values().value(0).isValid());
  const EventRecorder broken = recorded(SBJSONSerialization::parseJSON("{nope"));
  ASSERT_TRUE(broken.error());
  EXPECT_EQ(broken.error()->code, SBError::parsingCode);
}

TEST(SBSignalOperatorsTest, OnlyTheNamedFailureIsLocalized) {
  const auto notFound = SBError::shared().errorWithErrorCodeCause(SBError::notFoundCode, std::nullopt);
  const auto badRequest = SBError::shared().errorWithErrorCodeCause(SBError::badRequestCode, std::nullopt);
  // Both errors go through the same operator, set up for the not-found code, so only the match on
  // the error decides whether the text changes.
  const auto localized = [](const SBErrorDomain::Error& error) {
    return recorded(SBSignalOperators::localizeError(Signal::error(error), "Account does not exist",
                                                     SBError::shared().domain(), SBError::notFoundCode))
        .error()
        .value();
  };
  const auto renamed = localized(notFound);
  EXPECT_EQ(renamed.description(), "Account does not exist");
  // Only the description is replaced. Code and cause stay, so callers that branch on them still
  // work.
  EXPECT_EQ(renamed.code, SBError::notFoundCode);
  EXPECT_EQ(renamed.userInfo.value(SBErrorDomain::causeKey), notFound.userInfo.value(SBErrorDomain::causeKey));
  EXPECT_EQ(localized(badRequest).description(), badRequest.description());
}

TEST(SBSignalOperatorsTest, FinallyWithRunsTheOtherSignalBeforeEachValueAndTheFailure) {
  QStringList order;
  // Deferred, so the entry is appended at each subscription and the list shows when the operator
  // starts this signal.
  const Signal dismiss = Signal::defer([&order] {
    order << "dismiss";
    return Signal::empty();
  });
  // The inner hook sees the value at its source and the outer one sees it leave the operator, so
  // "dismiss" between them proves the value is held back until the other signal ends.
  recorded(
      SBSignalOperators::finallyWith(Signal::value(1).doNext([&order](const QVariant&) { order << "value"; }), dismiss)
          .doNext([&order](const QVariant&) { order << "delivered"; }));
  EXPECT_EQ(order, QStringList({"value", "dismiss", "delivered"}));
  const EventRecorder failed = recorded(SBSignalOperators::finallyWith(Signal::error(SBError::serverError()), dismiss));
  // The first run left "delivered" at the end, so finding "dismiss" last means the signal was
  // started again for the failure.
  EXPECT_EQ(order.last(), "dismiss");
  EXPECT_EQ(failed.error()->code, SBError::serverCode);
}

// The failure of the other signal must not be handled like a failure of the source, which would
// start it a second time. The value it was holding back is not delivered.
TEST(SBSignalOperatorsTest, AFailingOtherSignalRunsOnceAndItsFailureIsPassedOn) {
  int runs = 0;
  const Signal failingDismiss = Signal::defer([&runs] {
    ++runs;
    return Signal::error(SBError::parsingError());
  });
  const EventRecorder failed = recorded(SBSignalOperators::finallyWith(Signal::value(1), failingDismiss));
  EXPECT_EQ(runs, 1);
  ASSERT_TRUE(failed.error());
  EXPECT_EQ(failed.error()->code, SBError::parsingCode);
  EXPECT_TRUE(failed.values().isEmpty());
}
