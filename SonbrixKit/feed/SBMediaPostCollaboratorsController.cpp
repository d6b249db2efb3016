#include "SonbrixKit/feed/SBMediaPostCollaboratorsController.h"

#include "SonbrixKit/core/SBCollaborator.h"
#include "SonbrixKit/core/SBCoreKitConstants.h"
#include "SonbrixKit/social/SBColorExtensions.h"
#include "SonbrixKit/social/SBFontExtensions.h"
#include "SonbrixKit/social/SBImageExtensions.h"
#include "SonbrixKit/social/SBImageViewLoading.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/PageControl.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <QtMath>

#include <algorithm>

using platform::ui::View;

namespace {
constexpr double cardRadius = 8;
constexpr double arrowWidth = 20;
constexpr double sidewaysDrag = 3;
constexpr double pictureSide = 96;

QString pagerText(const char* key) { return SBCoreKitConstants::localizedString(QString::fromLatin1(key)); }

std::shared_ptr<platform::ui::Label> arrow(const QString& text) {
  auto label = std::make_shared<platform::ui::Label>();
  label->setText(text);
  label->setFont(boldSBFeedFontWithSize(28));
  label->setTextColor(sbFeedBlueColor());
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setAlpha(0);
  return label;
}
}  // namespace

std::shared_ptr<SBMediaPostCollaboratorsController> SBMediaPostCollaboratorsController::create(
    QList<std::shared_ptr<SBCollaborator>> collaborators) {
  return std::shared_ptr<SBMediaPostCollaboratorsController>(
      new SBMediaPostCollaboratorsController(std::move(collaborators)));
}

SBMediaPostCollaboratorsController::SBMediaPostCollaboratorsController(
    QList<std::shared_ptr<SBCollaborator>> collaborators)
    : collaborators_(std::move(collaborators)) {
  setTitle(pagerText("Collaborators"));
}

SBMediaPostCollaboratorsController::~SBMediaPostCollaboratorsController() = default;

void SBMediaPostCollaboratorsController::viewDidLoad() {
  view().setBackgroundColor(QColor(232, 232, 232));
  view().setClipsToBounds(true);
  strip_ = std::make_shared<View>();
  view().addSubview(strip_);
  for (const auto& collaborator : collaborators_) {
    auto card = makeCard(*collaborator);
    strip_->addSubview(card);
    cards_.push_back(std::move(card));
  }
  pageControl_ = std::make_shared<platform::ui::PageControl>();
  pageControl_->setCurrentPageIndicatorTintColor(sbFeedBlueColor());
  pageControl_->setNumberOfPages(static_cast<int>(cards_.size()));
  leftArrow_ = arrow(QStringLiteral("\u2039"));
  rightArrow_ = arrow(QStringLiteral("\u203a"));
  for (const auto& control : {std::static_pointer_cast<View>(pageControl_), leftArrow_, rightArrow_}) {
    view().addSubview(control);
  }
}

std::shared_ptr<View> SBMediaPostCollaboratorsController::makeCard(const SBCollaborator& collaborator) {
  auto card = std::make_shared<View>();
  card->setBackgroundColor(Qt::white);
  card->setClipsToBounds(true);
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
  card->addSubview(picture);
  card->addSubview(name);
  auto pan = std::make_shared<platform::ui::PanGestureRecognizer>([this](platform::ui::GestureRecognizer& recognizer) {
    auto& drag = static_cast<platform::ui::PanGestureRecognizer&>(recognizer);
    const QPointF translation = drag.translationInView(&view());
    switch (drag.state()) {
      case platform::ui::GestureRecognizer::State::Began:
        cardDragBegan();
        break;
      case platform::ui::GestureRecognizer::State::Changed:
        cardDragChanged(translation);
        break;
      case platform::ui::GestureRecognizer::State::Ended:
        cardDragEnded(translation);
        break;
      default:
        showCards();
        break;
    }
  });
  card->addGestureRecognizer(pan);
  return card;
}

void SBMediaPostCollaboratorsController::viewDidAppear(bool) {
  const QSizeF size = view().bounds().size();
  strip_->setFrame(QRectF(0, 0, size.width() * static_cast<double>(cards_.size()), size.height()));
  for (size_t page = 0; page < cards_.size(); ++page) {
    auto& card = *cards_[page];
    card.setTransform(QTransform());
    card.setFrame(QRectF(size.width() * static_cast<double>(page), 0, size.width(), size.height()));
    card.subviews()[0]->setFrame(QRectF((size.width() - pictureSide) / 2, 60, pictureSide, pictureSide));
    card.subviews()[1]->setFrame(QRectF(0, 170, size.width(), 24));
  }
  const double margin = (size.width() - cardScale * size.width()) / 2;
  leftArrow_->setFrame(QRectF((margin - arrowWidth) / 2, size.height() / 2 - 20, arrowWidth, 40));
  rightArrow_->setFrame(
      QRectF(size.width() - margin + (margin - arrowWidth) / 2, size.height() / 2 - 20, arrowWidth, 40));
  pageControl_->setFrame(QRectF(0, size.height() - 30, size.width(), 20));
  if (cards_.empty()) return;
  showPage(std::clamp(selectedProfileIndex_, 0, static_cast<int>(cards_.size()) - 1));
  showCards();
}

void SBMediaPostCollaboratorsController::showPage(int page) {
  currentPage_ = page;
  pageControl_->setCurrentPage(page);
  strip_->setFrame(QRectF(-view().bounds().width() * page, 0, strip_->frame().width(), strip_->frame().height()));
  updateArrows();
}

void SBMediaPostCollaboratorsController::updateArrows() {
  const int pages = static_cast<int>(cards_.size());
  if (pages < 2) return;
  View::animate(0.2, [this, pages] {
    leftArrow_->setAlpha(currentPage_ > 0 ? 1 : 0);
    rightArrow_->setAlpha(currentPage_ < pages - 1 ? 1 : 0);
  });
}

void SBMediaPostCollaboratorsController::setCardScale(double scale) {
  auto& shown = *cards_.at(static_cast<size_t>(currentPage_));
  shown.setTransform(QTransform::fromScale(scale, scale));
  shown.layer().setCornerRadius(scale < 1 ? cardRadius : 0);
}

void SBMediaPostCollaboratorsController::cardDragBegan() { isChangingFrame_ = false; }

void SBMediaPostCollaboratorsController::cardDragChanged(const QPointF& translation) {
  const double width = view().bounds().width();
  if (std::trunc(std::abs(translation.x())) >= sidewaysDrag && !isChangingFrame_) return;
  isChangingFrame_ = true;
  const double upwards = -std::trunc(translation.y());
  setCardScale(std::clamp((cardScale * width + upwards) / width, cardScale, 1.0));
}

void SBMediaPostCollaboratorsController::cardDragEnded(const QPointF& translation) {
  const bool resized = isChangingFrame_;
  isChangingFrame_ = false;
  if (!resized) {
    // A sideways drag pages the strip by a quarter of the screen or more.
    const double width = view().bounds().width();
    const int step = translation.x() <= -width / 4 ? 1 : (translation.x() >= width / 4 ? -1 : 0);
    showPage(std::clamp(currentPage_ + step, 0, static_cast<int>(cards_.size()) - 1));
    return;
  }
  const double cardWidth = cards_.at(static_cast<size_t>(currentPage_))->frame().width();
  if (cardWidth < openingWidth * view().bounds().width()) {
    showCards();
  } else {
    selectItemToDisplay();
  }
}

void SBMediaPostCollaboratorsController::selectItemToDisplay() {
  if (cards_.empty()) return;
  showingProfile_ = true;
  setTitle(pagerText("Profile"));
  navigationItem().setHidesBackButton(true);
  navigationItem().setLeftBarButtonItem(platform::ui::BarButtonItem::withImage(
      sbImageNamed(QStringLiteral("MenuClose"), QStringLiteral("png")).uprightBitmap(),
      platform::ui::BarButtonItem::Style::Plain, [this](auto&) { showCards(); }));
  View::animate(0.32, [this] {
    setCardScale(1);
    leftArrow_->setAlpha(0);
    rightArrow_->setAlpha(0);
    pageControl_->setAlpha(0);
  });
}

void SBMediaPostCollaboratorsController::showCards() {
  if (cards_.empty()) return;
  showingProfile_ = false;
  View::animate(0.32, [this] {
    setCardScale(cardScale);
    pageControl_->setAlpha(1);
  });
  updateArrows();
  setTitle(pagerText("Collaborators"));
  navigationItem().setLeftBarButtonItem(nullptr);
  navigationItem().setHidesBackButton(false);
}
