/*
 * Turns typed text into search results through two subscriptions to the same text, both made in
 * the constructor. One sets the searching flag at once; the other waits for a pause, lets
 * resultsFor() start a request, follows only the newest and writes its answer to the result or the
 * error property. Subclasses supply the request by overriding doSearch() and can build it with
 * firstPageResults().
 */
#include "SonbrixKit/discover/SBSearchModel.h"

#include "SonbrixKit/core/analytics/QXAAnalytics.h"
#include "SonbrixKit/core/api/SBSonbrixManagerRequest.h"
#include "SonbrixKit/core/records/SBPagination.h"
#include "SonbrixKit/social/models/SBModelSchedulers.h"

using platform::foundation::Error;
using platform::reactive::Signal;

SBSearchModel::SBSearchModel(std::shared_ptr<SBSessionModel> sessionModel) : SBBaseModel(std::move(sessionModel)) {
  // Skipping none keeps the unset text from counting as an empty search.
  searchingBinding_ = searchText_.signal().ignoreNone().distinctUntilChanged().subscribeNext(
      [this](const QVariant& text) { searching_.setValue(!text.toString().isEmpty()); });
  // Typing "a", "ab", "abc" with less than 0.3 seconds between the keys starts one search, for
  // "abc".
  resultPipeline_ = searchText_.signal()
                        .distinctUntilChanged()
                        .throttle(pauseSeconds, SBModelSchedulers::main())
                        .map([this](const QVariant& text) { return QVariant::fromValue(resultsFor(text)); })
                        .switchToLatest()
                        .deliverOn(SBModelSchedulers::main())
                        .subscribeNext([this](const QVariant& answer) {
                          // Failures arrive as ordinary values, so the type of the answer decides
                          // which property changes; the other keeps its value.
                          if (answer.canConvert<Error>()) {
                            error_.setValue(answer);
                          } else {
                            searchResult_.setValue(answer);
                          }
                        });
}

SBSearchModel::~SBSearchModel() = default;

void SBSearchModel::setSearchText(const QString& text) {
  searchText_.setValue(text.isNull() ? QVariant() : QVariant(text));
}

Signal SBSearchModel::resultsFor(const QVariant& text) {
  const QString typed = text.toString();
  if (typed.isEmpty()) return Signal::value(QVariant::fromValue(Results{}));
  // The error is caught on the inner signal: if it reached the pipeline it would end the
  // subscription, and later texts would get no answer.
  return doSearch(typed).catchError([](const Error& error) { return Signal::value(QVariant::fromValue(error)); });
}

Signal SBSearchModel::doSearch(const QString&) { return Signal::empty(); }

Signal SBSearchModel::firstPageResults(const SBSonbrixManagerRequest& request,
                                       std::function<std::shared_ptr<SBBaseModel>(const QVariant&)> toResult,
                                       const QString& event, const QVariantMap& properties) const {
  return request.next()
      .take(1)
      .map([toResult = std::move(toResult)](const QVariant& value) {
        Results results;
        // A value that holds no page gives an empty list.
        if (const auto page = value.value<std::shared_ptr<SBPagination>>()) {
          for (const QVariant& record : page->data) {
            if (auto result = toResult(record)) results << result;
          }
        }
        return QVariant::fromValue(results);
      })
      .doNext([event, properties](const QVariant&) { QXAAnalytics::trackEvent(event, properties); });
}
