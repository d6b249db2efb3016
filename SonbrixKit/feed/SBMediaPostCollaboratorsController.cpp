#include "SonbrixKit/feed/SBMediaPostCollaboratorsController.h"

#include "SonbrixKit/core/SBCollaborator.h"
#include "SonbrixKit/core/SBCoreKitConstants.h"
#include "SonbrixKit/social/SBCardPagerCell.h"
#include "SonbrixKit/social/SBColorExtensions.h"
#include "SonbrixKit/social/SBFontExtensions.h"
#include "SonbrixKit/social/SBImageViewLoading.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

using platform::ui::View;

namespace {
constexpr double pictureSide = 96;

QString pagerText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }

// Lays the picture and name out across whatever width the card has.
class CollaboratorCard : public View {
 public:
  CollaboratorCard(std::shared_ptr<platform::ui::ImageView> picture, std::shared_ptr<platform::ui::Label> name)
      : picture_(std::move(picture)), name_(std::move(name)) {
    addSubview(picture_);
    addSubview(name_);
  }
  void layoutSubviews() override {
    picture_->setFrame(QRectF((bounds().width() - pictureSide) / 2, 60, pictureSide, pictureSide));
    name_->setFrame(QRectF(0, 170, bounds().width(), 24));
  }

 private:
  std::shared_ptr<platform::ui::ImageView> picture_;
  std::shared_ptr<platform::ui::Label> name_;
};
}  // namespace

std::shared_ptr<SBMediaPostCollaboratorsController> SBMediaPostCollaboratorsController::create(
    QList<std::shared_ptr<SBCollaborator>> collaborators) {
  return std::shared_ptr<SBMediaPostCollaboratorsController>(
      new SBMediaPostCollaboratorsController(std::move(collaborators)));
}

SBMediaPostCollaboratorsController::SBMediaPostCollaboratorsController(
    QList<std::shared_ptr<SBCollaborator>> collaborators)
    : SBCardPagerController(pagerText("Collaborators"), pagerText("Profile")),
      collaborators_(std::move(collaborators)),
      cards_(size_t(collaborators_.size())) {}

SBMediaPostCollaboratorsController::~SBMediaPostCollaboratorsController() = default;

void SBMediaPostCollaboratorsController::bindCard(SBCardPagerCell& cell, int page) {
  auto& card = cards_.at(size_t(page));
  if (!card) card = makeCard(*collaborators_.at(page));
  cell.setContent(card);
}

std::shared_ptr<View> SBMediaPostCollaboratorsController::makeCard(const SBCollaborator& collaborator) {
  auto picture = std::make_shared<platform::ui::ImageView>();
  picture->setContentMode(platform::ui::ContentMode::ScaleAspectFill);
  picture->layer().setCornerRadius(pictureSide / 2);
  picture->setClipsToBounds(true);
  picture->setBackgroundColor(sbFeedEmptyImageBackgroundColor());
  auto& loading = *pictures_.emplace_back(std::make_unique<SBImageViewLoading>(*picture));
  loading.loadImageAtURL(collaborator.profileImageUrl);
  auto name = std::make_shared<platform::ui::Label>();
  name->setText(collaborator.username);
  name->setFont(boldSBFeedFontWithSize(17));
  name->setTextColor(sbFeedVeryDarkTextColor());
  name->setTextAlignment(platform::ui::TextAlignment::Center);
  return std::make_shared<CollaboratorCard>(std::move(picture), std::move(name));
}
