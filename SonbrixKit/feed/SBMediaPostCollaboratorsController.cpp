/*
 * Supplies a card pager with one page per collaborator. When a page is bound, `bindCard()` takes
 * its content from `cards_` or has `makePage()` build it, first through the installed profile
 * maker and otherwise as a plain picture and name. Collaborators, users and cards are parallel
 * lists indexed by page, so their lengths must stay equal.
 */
#include "SonbrixKit/feed/SBMediaPostCollaboratorsController.h"

#include "SonbrixKit/core/foundation/SBCoreKitConstants.h"
#include "SonbrixKit/core/records/SBCollaborator.h"
#include "SonbrixKit/feed/SBHookSlot.h"
#include "SonbrixKit/social/screens/SBCardPagerCell.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using platform::ui::View;

namespace {
constexpr double pictureSide = 96;

QString pagerText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }

SBHookSlot<SBMediaPostCollaboratorsController::ProfilePage>& profilePage() {
  // A local static is built on first use, so installing works however early it happens.
  static SBHookSlot<SBMediaPostCollaboratorsController::ProfilePage> slot;
  return slot;
}

// Lays the picture and name out across whatever width the card has.
class CollaboratorCard : public View {
 public:
  CollaboratorCard(std::shared_ptr<platform::ui::ImageView> picture, std::shared_ptr<platform::ui::Label> name)
      : picture_(std::move(picture)), name_(std::move(name)) {
    addSubview(picture_);
    addSubview(name_);
  }
  void layoutSubviews() override {
    // On a card 320 wide the picture starts at 112 and runs from 60 to 156 down, 14 above the
    // name.
    picture_->setFrame(QRectF((bounds().width() - pictureSide) / 2, 60, pictureSide, pictureSide));
    name_->setFrame(QRectF(0, 170, bounds().width(), 24));
  }

 private:
  std::shared_ptr<platform::ui::ImageView> picture_;
  std::shared_ptr<platform::ui::Label> name_;
};
}  // namespace

void SBMediaPostCollaboratorsController::installProfilePage(ProfilePage make) {
  profilePage().install(std::move(make));
}

std::shared_ptr<SBMediaPostCollaboratorsController> SBMediaPostCollaboratorsController::create(
    QList<std::shared_ptr<SBCollaborator>> collaborators, std::vector<std::shared_ptr<SBBaseViewModel>> users) {
  return std::shared_ptr<SBMediaPostCollaboratorsController>(
      new SBMediaPostCollaboratorsController(std::move(collaborators), std::move(users)));
}

SBMediaPostCollaboratorsController::SBMediaPostCollaboratorsController(
    QList<std::shared_ptr<SBCollaborator>> collaborators, std::vector<std::shared_ptr<SBBaseViewModel>> users)
    : SBCardPagerController(pagerText("Collaborators"), pagerText("Profile")),
      collaborators_(std::move(collaborators)),
      users_(std::move(users)),
      cards_(size_t(collaborators_.size())) {
  // Pads missing users with null or drops surplus ones, so `makePage()` can index by page: three
  // collaborators with one user give that user and two nulls.
  users_.resize(size_t(collaborators_.size()));
}

// Defined here because the header only declares `SBImageViewLoading`, and destroying the unique
// pointers needs the full type.
SBMediaPostCollaboratorsController::~SBMediaPostCollaboratorsController() = default;

void SBMediaPostCollaboratorsController::bindCard(SBCardPagerCell& cell, int page) {
  auto& card = cards_.at(size_t(page));
  // Empty content marks a page not yet built. Once built, the same view is handed to whichever
  // cell shows the page.
  if (!card.content) card = makePage(page);
  cell.setContent(card.content, card.scrolling);
  // A tap on a profile's post opens the post; anywhere else on the card it picks the card.
  cell.setItemsTakeTouchesOnCard(card.scrolling != nullptr);
}

SBMediaPostCollaboratorsController::Page SBMediaPostCollaboratorsController::makePage(int page) {
  const auto& user = users_.at(size_t(page));
  const auto make = profilePage().get();
  if (user && make) {
    // A maker may decline by returning no content, which falls through to the plain card.
    if (Page profile = make(user); profile.content) return profile;
  }
  // With no scrolling list, `bindCard()` leaves the card's touches to the pager.
  return {makeCard(*collaborators_.at(page)), nullptr};
}

std::shared_ptr<View> SBMediaPostCollaboratorsController::makeCard(const SBCollaborator& collaborator) {
  auto picture = std::make_shared<platform::ui::ImageView>();
  picture->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  // Half the side as radius, with clipping, makes the picture a circle.
  picture->layer().setCornerRadius(pictureSide / 2);
  picture->setClipsToBounds(true);
  picture->setBackgroundColor(sbFeedEmptyImageBackgroundColor());
  // The loader works on the picture by reference, so it is kept for the controller's lifetime, as
  // is the card in `cards_`. `pictures_` is declared last, so the loaders are destroyed before the
  // controller lets go of its cards.
  auto& loading = *pictures_.emplace_back(std::make_unique<SBImageViewLoading>(*picture));
  loading.loadImageAtURL(collaborator.profileImageUrl);
  auto name = std::make_shared<platform::ui::Label>();
  name->setText(collaborator.username);
  name->setFont(boldSBFeedFontWithSize(17));
  name->setTextColor(sbFeedVeryDarkTextColor());
  name->setTextAlignment(platform::ui::TextAlignment::Center);
  return std::make_shared<CollaboratorCard>(std::move(picture), std::move(name));
}
