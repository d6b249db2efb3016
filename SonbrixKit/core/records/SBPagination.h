#pragma once

#include "SonbrixKit/core/net/SBMapper.h"
#include "platform/foundation/Error.h"
#include "platform/mapping/JsonMap.h"
#include "platform/mapping/LenientMapping.h"
#include "platform/mapping/RecordTransformers.h"
#include "platform/reactive/Signal.h"

#include <QJsonArray>
#include <QList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

// One page of a list answer: the records under "data" and the cursors under
// "pagination". Lists page by the "after" cursor alone and stop when it is absent or 0.
// `data` holds the records as QVariant(std::shared_ptr<R>), or whatever a model put
// there for a page of its own.
class SBPagination {
 public:
  // Reads the elements of "data" as records; null with `error` filled when they don't fit.
  using RecordsReader =
      std::function<std::optional<QVariantList>(const QJsonArray& json, platform::foundation::Error* error)>;

  QVariantMap meta;
  QVariantList data;
  std::optional<qint64> after;   // "pagination.cursors.after"
  std::optional<qint64> before;  // "pagination.cursors.before"
  QUrl previousURL;              // "pagination.prev"
  QUrl nextURL;                  // "pagination.next"

  // A cold signal of one page of R records parsed from a response body, then
  // completion; or the parsing error (code 5), with the mapper's error as cause when
  // a record does not fit. A body that is not an object, or a "data" that is not an
  // array, fails; a body without "data" gives a page without records.
  template <typename R>
  static platform::reactive::Signal signalPaginationFor(const QVariant& body) {
    return signalPagination(body, recordsReader<R>());
  }
  // The same at once: the page, or null with `error` filled. Records that do not
  // fit leave the page without records.
  template <typename R>
  static std::shared_ptr<SBPagination> paginationFor(const QVariant& body,
                                                     platform::foundation::Error* error = nullptr) {
    return pagination(body, recordsReader<R>(), error);
  }
  // The mapper of a paged request of R records.
  template <typename R>
  static std::shared_ptr<const SBMapper> mapper() {
    return SBMapper::mapWith(&signalPaginationFor<R>);
  }

  static platform::reactive::Signal signalPagination(const QVariant& body, const RecordsReader& reader);
  static std::shared_ptr<SBPagination> pagination(const QVariant& body, const RecordsReader& reader,
                                                  platform::foundation::Error* error);

  // Pages without cursors, so a model that receives one stops paging.
  static std::shared_ptr<SBPagination> empty();
  static std::shared_ptr<SBPagination> withData(QVariantList data);
  static std::shared_ptr<SBPagination> fromSingleEntry(const QVariant& record);

  bool hasMore() const { return !nextURL.isEmpty(); }

  // The records of `data` that are R records.
  template <typename R>
  QList<std::shared_ptr<R>> records() const {
    QList<std::shared_ptr<R>> result;
    for (const QVariant& element : data) {
      if (auto record = element.value<std::shared_ptr<R>>()) result.append(std::move(record));
    }
    return result;
  }

  // Meta, cursors and page addresses; `data` is read and written as it stands.
  static const platform::mapping::JsonMap<SBPagination>& jsonMap();

 private:
  template <typename R>
  static RecordsReader recordsReader() {
    return [](const QJsonArray& json, platform::foundation::Error* error) -> std::optional<QVariantList> {
      // One odd record costs itself alone, or a field of it its default, never the page.
      const platform::mapping::LenientMapping lenient;
      const auto records = platform::mapping::recordsFromJson<R>(json, error);
      if (!records) return std::nullopt;
      QVariantList list;
      list.reserve(records->size());
      for (const auto& record : *records) {
        if constexpr (requires { record->hasIdentity(); }) {
          if (!record->hasIdentity()) continue;
        }
        list.append(QVariant::fromValue(record));
      }
      return list;
    };
  }
};
