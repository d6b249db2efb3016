#pragma once

#include "SonbrixKit/social/SBCardPagerController.h"

#include <QList>

#include <memory>
#include <vector>

class SBCollaborator;
class SBImageViewLoading;

// The people who collaborated on a post, one card each (picture and name) in a card
// pager titled "Collaborators"; an enlarged card is titled "Profile". Main thread only.
class SBMediaPostCollaboratorsController : public SBCardPagerController {
 public:
  static std::shared_ptr<SBMediaPostCollaboratorsController> create(
      QList<std::shared_ptr<SBCollaborator>> collaborators);
  ~SBMediaPostCollaboratorsController() override;

 protected:
  int numberOfCards() const override { return int(collaborators_.size()); }
  void bindCard(SBCardPagerCell& cell, int page) override;

 private:
  explicit SBMediaPostCollaboratorsController(QList<std::shared_ptr<SBCollaborator>> collaborators);
  std::shared_ptr<platform::ui::View> makeCard(const SBCollaborator& collaborator);

  QList<std::shared_ptr<SBCollaborator>> collaborators_;
  // Made as each page first shows, then kept.
  std::vector<std::shared_ptr<platform::ui::View>> cards_;
  std::vector<std::unique_ptr<SBImageViewLoading>> pictures_;
};
