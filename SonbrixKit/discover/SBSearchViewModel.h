#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/reactive/ObservableProperty.h"
#include "platform/reactive/ScopedDisposable.h"

#include <QList>

#include <vector>

class SBSearchModel;
class SBSearchResultViewModel;

// One search scope as its result list shows it: the text searched, whether a search
// runs, the results as row view models and the latest failure, each following the
// search model. Main thread.
class SBSearchViewModel : public SBNavigateableBaseViewModel {
 public:
  using Results = QList<std::shared_ptr<SBSearchResultViewModel>>;

  SBSearchViewModel(std::shared_ptr<SBSearchModel> model, std::shared_ptr<SBViewManager> viewManager);

  const std::shared_ptr<SBSearchModel>& searchModel() const { return searchModel_; }
  // Hands the whole text of the search field to the model, which throttles it.
  void search(const QString& text);

  // QString: the model's text.
  const platform::reactive::ObservableProperty& searchLabel() const { return searchLabel_; }
  // Results, one row per result model in order; invalid until the model has results.
  const platform::reactive::ObservableProperty& searchResult() const { return searchResult_; }
  // bool, as the model's.
  const platform::reactive::ObservableProperty& searching() const { return searching_; }
  // platform::foundation::Error, as the model's.
  const platform::reactive::ObservableProperty& error() const { return error_; }

 private:
  QVariant rowsFor(const QVariant& results);

  std::shared_ptr<SBSearchModel> searchModel_;
  platform::reactive::ObservableProperty searchLabel_;
  platform::reactive::ObservableProperty searchResult_;
  platform::reactive::ObservableProperty searching_;
  platform::reactive::ObservableProperty error_;
  std::vector<platform::reactive::ScopedDisposable> bindings_;
};

Q_DECLARE_METATYPE(SBSearchViewModel::Results)
