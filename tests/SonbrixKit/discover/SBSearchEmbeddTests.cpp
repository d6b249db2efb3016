/*
 * Checks that the search container shows the list of the chosen scope and that switching scope
 * searches the last text there. The test walks from hashtags to people, back to hashtags and on to
 * music, counting requests on the way.
 */
#include "SonbrixKit/discover/SBSearchModel.h"
#include "SonbrixKit/discover/SBSearchViewModel.h"
#include "tests/SonbrixKit/discover/SearchScreenTest.h"

#include <gtest/gtest.h>

namespace sonbrixtest {
namespace {

class SBSearchEmbeddTest : public SearchScreenTest {
 protected:
  // Which of the tag, people and music lists shows.
  QList<bool> shown() const {
    return {!container->tagsContainerView().isHidden(), !container->peopleContainerView().isHidden(),
            !container->musicContainerView().isHidden()};
  }
};

TEST_F(SBSearchEmbeddTest, TheContainerFollowsTheScopeAndEachScopeSearchesTheLastText) {
  EXPECT_EQ(shown(), (QList<bool>{true, false, false})) << "hashtags first";
  for (auto* list : {container->tagSearchViewController(), container->peopleSearchViewController(),
                     container->musicSearchViewController()}) {
    EXPECT_EQ(list->searchBar(), searchBar.get()) << "handed the bar on appearing";
  }
  provider->answer("GET", "search", ProviderAnswer::json(R"({"data": []})"));
  discover->search("jazz");
  settle();
  ASSERT_EQ(provider->requestCount(), 1);

  discover->peopleSelected();
  // Running the clock without settling stops in the middle of the switch: the alphas already have
  // their final values, but the old list is not hidden yet.
  clock->runAll();
  EXPECT_EQ(shown(), (QList<bool>{true, true, false})) << "cross-fading";
  EXPECT_EQ(container->peopleContainerView().alpha(), 1);
  EXPECT_EQ(container->tagsContainerView().alpha(), 0);
  settle();
  EXPECT_EQ(shown(), (QList<bool>{false, true, false}));
  EXPECT_EQ(provider->lastRequest().query.value("username").toString(), "jazz");

  discover->tagsSelected();
  settle();
  EXPECT_EQ(shown(), (QList<bool>{true, false, false}));
  // Hashtags and people have sent one request each. Coming back with an unchanged text must not
  // add a third.
  EXPECT_EQ(provider->requestCount(), 2) << "the hashtag model already had the text";

  discover->musicSelected();
  settle();
  EXPECT_EQ(shown(), (QList<bool>{false, false, true}));
}

}  // namespace
}  // namespace sonbrixtest
