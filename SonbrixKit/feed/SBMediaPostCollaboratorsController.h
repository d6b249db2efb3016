#pragma once

#include "SonbrixKit/social/screens/SBCardPagerController.h"

#include <QList>

#include <functional>
#include <memory>
#include <vector>

class SBBaseViewModel;
class SBCollaborator;
class SBImageViewLoading;

namespace platform::ui {
class ScrollView;
}

// The people who collaborated on a post, one card each in a card pager titled
// "Collaborators"; an enlarged card is titled "Profile". Each card is the
// collaborator's profile page, made by the people folder from the collaborator's user
// row; without that maker, or a row, the card shows the picture and name. Main thread only.
class SBMediaPostCollaboratorsController : public SBCardPagerController {
 public:
  // A card's content and the list inside it that scrolls once the card fills the page.
  struct Page {
    std::shared_ptr<platform::ui::View> content;
    platform::ui::ScrollView* scrolling = nullptr;
  };
  using ProfilePage = std::function<Page(const std::shared_ptr<SBBaseViewModel>& user)>;
  // Installed once at start, before any pager shows.
  static void installProfilePage(ProfilePage make);

  // `users` are the collaborators' user rows, in the same order (any may be null).
  static std::shared_ptr<SBMediaPostCollaboratorsController> create(
      QList<std::shared_ptr<SBCollaborator>> collaborators, std::vector<std::shared_ptr<SBBaseViewModel>> users = {});
  ~SBMediaPostCollaboratorsController() override;

 protected:
  int numberOfCards() const override { return int(collaborators_.size()); }
  void bindCard(SBCardPagerCell& cell, int page) override;

 private:
  SBMediaPostCollaboratorsController(QList<std::shared_ptr<SBCollaborator>> collaborators,
                                     std::vector<std::shared_ptr<SBBaseViewModel>> users);
  Page makePage(int page);
  std::shared_ptr<platform::ui::View> makeCard(const SBCollaborator& collaborator);

  QList<std::shared_ptr<SBCollaborator>> collaborators_;
  std::vector<std::shared_ptr<SBBaseViewModel>> users_;
  // Made as each page first shows, then kept.
  std::vector<Page> cards_;
  std::vector<std::unique_ptr<SBImageViewLoading>> pictures_;
};
