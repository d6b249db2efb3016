/*
 * Turns a search model's state into what a result list can show. Text goes down to the model
 * through search, and the model's text, running state, results and errors come back through
 * bindings, with the results mapped to row view models on the way.
 */
#include "SonbrixKit/discover/SBSearchViewModel.h"

#include "SonbrixKit/discover/SBMusicSearchResultModel.h"
#include "SonbrixKit/discover/SBMusicSearchResultViewModel.h"
#include "SonbrixKit/discover/SBPeopleSearchResultModel.h"
#include "SonbrixKit/discover/SBPeopleSearchResultViewModel.h"
#include "SonbrixKit/discover/SBSearchModel.h"
#include "SonbrixKit/discover/SBTagSearchResultModel.h"
#include "SonbrixKit/discover/SBTagSearchResultViewModel.h"

namespace {
// Picks the row by the result's run-time type and gives null for a type it does not know.
std::shared_ptr<SBSearchResultViewModel> rowFor(const std::shared_ptr<SBBaseModel>& result,
                                                const std::shared_ptr<SBViewManager>& viewManager) {
  if (auto tag = std::dynamic_pointer_cast<SBTagSearchResultModel>(result))
    return std::make_shared<SBTagSearchResultViewModel>(std::move(tag), viewManager);
  if (auto user = std::dynamic_pointer_cast<SBPeopleSearchResultModel>(result))
    return std::make_shared<SBPeopleSearchResultViewModel>(std::move(user), viewManager);
  if (auto music = std::dynamic_pointer_cast<SBMusicSearchResultModel>(result))
    return std::make_shared<SBMusicSearchResultViewModel>(std::move(music), viewManager);
  return nullptr;
}
}  // namespace

SBSearchViewModel::SBSearchViewModel(std::shared_ptr<SBSearchModel> model, std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(model, std::move(viewManager)), searchModel_(std::move(model)) {
  bindings_.emplace_back(searching_.bind(searchModel_->searching().signal()));
  bindings_.emplace_back(searchLabel_.bind(searchModel_->searchTextSignal()));
  // The lambda holds a plain this. That works because bindings_ is the last member, so it is
  // destroyed before the properties and the model it connects.
  bindings_.emplace_back(searchResult_.bind(
      searchModel_->searchResult().signal().map([this](const QVariant& results) { return rowsFor(results); })));
  bindings_.emplace_back(error_.bind(searchModel_->error().signal()));
}

void SBSearchViewModel::search(const QString& text) { searchModel_->setSearchText(text); }

QVariant SBSearchViewModel::rowsFor(const QVariant& results) {
  // Invalid stays invalid, which keeps "no results yet" distinct from a search that found an empty
  // list.
  if (!results.isValid()) return {};
  Results rows;
  for (const auto& result : results.value<SBSearchModel::Results>()) {
    // Results without a row type are left out, so row indexes can differ from the model's.
    if (auto row = rowFor(result, viewManager())) rows << row;
  }
  return QVariant::fromValue(rows);
}
