#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"
#include "platform/reactive/ObservableProperty.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/reactive/Signal.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class SBSonbrixManagerRequest;

// The results of one search scope for the text a user types. A text is searched once
// typing has paused for `pauseSeconds`; an empty text answers an empty list without
// asking the service; a newer text cancels the request of an older one, whose answer
// is never delivered. Main thread: the outputs change on the models' main queue.
class SBSearchModel : public SBBaseModel {
 public:
  using Results = QList<std::shared_ptr<SBBaseModel>>;
  static constexpr double pauseSeconds = 0.3;

  explicit SBSearchModel(std::shared_ptr<SBSessionModel> sessionModel);
  ~SBSearchModel() override;

  // The whole text of the search field; null before the first one.
  QString searchText() const { return searchText_.value().toString(); }
  void setSearchText(const QString& text);
  // The text now, then every change.
  platform::reactive::Signal searchTextSignal() const { return searchText_.signal(); }

  // Booleans: true once per new non-empty text, false for an empty one; not reset
  // when the results arrive.
  const platform::reactive::ObservableProperty& searching() const { return searching_; }
  // Results: the latest successful answer; invalid until the first one.
  const platform::reactive::ObservableProperty& searchResult() const { return searchResult_; }
  // platform::foundation::Error: the latest failure, never cleared by a success.
  const platform::reactive::ObservableProperty& error() const { return error_; }
  Results currentResults() const { return searchResult_.get<Results>(); }

 protected:
  // One Results value and completion, or the request's failure. The base finds nothing.
  virtual platform::reactive::Signal doSearch(const QString& text);

  // The first page of `request` only, each record made a result by `toResult` (none
  // leaves it out); `event` is tracked with `properties` once the page is mapped.
  platform::reactive::Signal firstPageResults(const SBSonbrixManagerRequest& request,
                                              std::function<std::shared_ptr<SBBaseModel>(const QVariant&)> toResult,
                                              const QString& event, const QVariantMap& properties) const;

 private:
  platform::reactive::Signal resultsFor(const QVariant& text);

  platform::reactive::ObservableProperty searchText_;
  platform::reactive::ObservableProperty searching_;
  platform::reactive::ObservableProperty searchResult_;
  platform::reactive::ObservableProperty error_;
  platform::reactive::ScopedDisposable searchingBinding_;
  platform::reactive::ScopedDisposable resultPipeline_;
};

Q_DECLARE_METATYPE(SBSearchModel::Results)
