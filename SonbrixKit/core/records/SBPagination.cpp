/*
 * Turns a response body into a page in two steps: the property map reads the meta, cursors and
 * addresses, then the caller's reader turns the "data" array into typed records. Both public entry
 * points share parse and differ in how they treat a page whose records failed: the signal fails,
 * while the direct call still returns the page.
 */
#include "SonbrixKit/core/records/SBPagination.h"

#include "SonbrixKit/core/foundation/SBError.h"

#include <QJsonValue>

using platform::foundation::Error;
using platform::mapping::JsonMap;
using platform::mapping::NullValues;
using platform::mapping::property;
using platform::mapping::ValueTransformer;
using platform::reactive::Signal;

namespace {

const QString dataKey = QStringLiteral("data");

// A body parsed into a page: `page` when the page record fits; `error` for the first
// failure, which leaves the page without records when it was in "data".
struct ParsedPage {
  std::shared_ptr<SBPagination> page;
  std::optional<Error> error;
};

// The page is mapped before the records, so a failure in "data" can still hand back the cursors
// together with the error.
ParsedPage parse(const QVariant& body, const SBPagination::RecordsReader& reader) {
  if (body.typeId() != QMetaType::QVariantMap) return {nullptr, SBError::parsingError()};
  const QJsonObject json = QJsonObject::fromVariantMap(body.toMap());
  Error mappingError;
  auto page = SBPagination::jsonMap().fromJson(json, &mappingError);
  if (!page) return {nullptr, SBError::parsingError(mappingError)};

  const QJsonValue data = json.value(dataKey);
  // Absent or null "data" is no failure; the reader is not run.
  if (data.isUndefined() || data.isNull()) return {page, std::nullopt};
  if (!data.isArray()) return {page, SBError::parsingError()};
  auto records = reader(data.toArray(), &mappingError);
  if (!records) return {page, SBError::parsingError(mappingError)};
  // records<R>() finds only elements that hold a shared pointer to R, which is what the reader's
  // list carries.
  page->data = std::move(*records);
  return {page, std::nullopt};
}

}  // namespace

Signal SBPagination::signalPagination(const QVariant& body, const RecordsReader& reader) {
  // Body and reader are captured by copy because parsing waits for a subscription, when the
  // caller's references may be gone.
  return Signal::defer([body, reader] {
    const ParsedPage parsed = parse(body, reader);
    return parsed.error ? Signal::error(*parsed.error) : Signal::value(QVariant::fromValue(parsed.page));
  });
}

std::shared_ptr<SBPagination> SBPagination::pagination(const QVariant& body, const RecordsReader& reader,
                                                       Error* error) {
  ParsedPage parsed = parse(body, reader);
  // The error is filled only when there is no page at all. If just the records failed, the page is
  // returned and `error` stays untouched, so callers cannot learn of it here.
  if (!parsed.page && error && parsed.error) *error = *parsed.error;
  return parsed.page;
}

std::shared_ptr<SBPagination> SBPagination::empty() { return withData({}); }

std::shared_ptr<SBPagination> SBPagination::withData(QVariantList data) {
  auto page = std::make_shared<SBPagination>();
  page->data = std::move(data);
  return page;
}

// An invalid record still makes a page of one element, which records<R>() skips.
std::shared_ptr<SBPagination> SBPagination::fromSingleEntry(const QVariant& record) { return withData({record}); }

const JsonMap<SBPagination>& SBPagination::jsonMap() {
  // The dotted keys reach into nested objects: {"pagination":{"cursors":{"after":40}}} sets
  // `after` to 40.
  static const JsonMap<SBPagination> map(
      NullValues::Write,
      {
          property("meta", &SBPagination::meta),
          property("data", &SBPagination::data).unmapped(),
          property("after", &SBPagination::after).key("pagination.cursors.after"),
          property("before", &SBPagination::before).key("pagination.cursors.before"),
          property("previousURL", &SBPagination::previousURL).key("pagination.prev").through(ValueTransformer::url()),
          property("nextURL", &SBPagination::nextURL).key("pagination.next").through(ValueTransformer::url()),
      });
  return map;
}
