#pragma once

#include "SonbrixKit/social/SBBaseViewController.h"

#include <QList>

#include <memory>
#include <vector>

class SBCollaborator;
class SBImageViewLoading;

namespace platform::ui {
class PageControl;
}

// The people who collaborated on a post, one page each in a strip: each page first
// shows as a card (90 % wide, rounded) between its neighbours; a tap or an upward
// drag opens it to the full screen, the close button or a downward drag turns it
// back into a card. A dragged card opens on release when it is at least 95 % of the
// screen wide. A sideways drag pages the strip. Main thread only.
class SBMediaPostCollaboratorsController : public SBBaseViewController {
 public:
  static constexpr double cardScale = 0.9;
  static constexpr double openingWidth = 0.95;

  static std::shared_ptr<SBMediaPostCollaboratorsController> create(
      QList<std::shared_ptr<SBCollaborator>> collaborators);
  ~SBMediaPostCollaboratorsController() override;

  void setSelectedProfileIndex(int index) { selectedProfileIndex_ = index; }
  int currentPage() const { return currentPage_; }
  // Profile mode: one page fills the screen; otherwise the cards show.
  bool isShowingProfile() const { return showingProfile_; }
  platform::ui::View& card(int page) const { return *cards_.at(static_cast<size_t>(page)); }
  platform::ui::View& leftArrow() const { return *leftArrow_; }
  platform::ui::View& rightArrow() const { return *rightArrow_; }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // A drag of the shown card, by the finger's translation from where it went down.
  void cardDragBegan();
  void cardDragChanged(const QPointF& translation);
  void cardDragEnded(const QPointF& translation);
  void selectItemToDisplay();
  void showCards();

 private:
  explicit SBMediaPostCollaboratorsController(QList<std::shared_ptr<SBCollaborator>> collaborators);
  std::shared_ptr<platform::ui::View> makeCard(const SBCollaborator& collaborator);
  void showPage(int page);
  void setCardScale(double scale);
  void updateArrows();

  QList<std::shared_ptr<SBCollaborator>> collaborators_;
  std::vector<std::shared_ptr<platform::ui::View>> cards_;
  std::vector<std::unique_ptr<SBImageViewLoading>> pictures_;
  std::shared_ptr<platform::ui::View> strip_;
  std::shared_ptr<platform::ui::PageControl> pageControl_;
  std::shared_ptr<platform::ui::View> leftArrow_;
  std::shared_ptr<platform::ui::View> rightArrow_;
  int selectedProfileIndex_ = 0;
  int currentPage_ = 0;
  bool showingProfile_ = false;
  bool isChangingFrame_ = false;
};
