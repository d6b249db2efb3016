/*
 * Builds the two onboarding pages from one shared view that stacks pictures above labels. The
 * welcome page starts with its texts and pictures transparent; its first appearance in a run fades
 * them in through a chain of animations, and a flag shared by all page objects lets later visits
 * go straight to the end state. viewWillAppear has to settle which case applies before
 * viewDidAppear runs, since the second acts on the firstAppearance_ the first may have cleared.
 * The second page is still: a heading, a summary line and four bullets.
 */
#include "studio/start/SBVocalyneOnboardPages.h"

#include "platform/foundation/Localization.h"
#include "platform/ui/views/Animator.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "studio/common/SBAppBundleImage.h"
#include "studio/common/SBAppColorExtensions.h"
#include "studio/common/SBMusicFontExtensions.h"

using platform::foundation::Localization::localizedString;
using namespace platform::ui;

namespace {

std::shared_ptr<Label> makeLabel(const QString& text, const Font& font, const QColor& color, TextAlignment alignment) {
  auto label = std::make_shared<Label>();
  label->setText(text);
  label->setFont(font);
  label->setTextColor(color);
  label->setTextAlignment(alignment);
  label->setNumberOfLines(0);
  return label;
}

// Set once the welcome pictures have built up in this run.
bool welcomeAnimationShown = false;

// Its pictures, one over the other, above its labels laid out top to bottom, each
// label as tall as its text; the whole centred a little above the middle.
class StackedTextView : public View {
 public:
  StackedTextView(std::vector<std::shared_ptr<Label>> labels, std::vector<std::shared_ptr<ImageView>> pictures = {})
      : labels_(std::move(labels)), pictures_(std::move(pictures)) {
    setBackgroundColor(Qt::transparent);
    for (const auto& picture : pictures_) addSubview(picture);
    for (const auto& label : labels_) addSubview(label);
  }

  void layoutSubviews() override {
    View::layoutSubviews();
    const double width = bounds().width() - 32;
    // In bounds of 400 by 800 the text width is 368 and the stack starts at y 160. The side is
    // min(368, 280) = 280, so the pictures sit at x 60 and the first label at 160 + 280 + 24 =
    // 464; without pictures the labels start at 160.
    double y = bounds().height() * 0.2;
    if (!pictures_.empty()) {
      const double side = std::min(width, bounds().height() * 0.35);
      for (const auto& picture : pictures_) picture->setFrame({(bounds().width() - side) / 2, y, side, side});
      y += side + 24;
    }
    for (const auto& label : labels_) {
      // The text is measured at the full width with a height of 200 offered. A measured 19.2
      // rounds up to 20, and the 12 added as spacing makes the label 32 tall.
      const double height = std::ceil(label->sizeThatFits({width, 200}).height()) + 12;
      label->setFrame({16, y, width, height});
      y += height;
    }
  }

 private:
  std::vector<std::shared_ptr<Label>> labels_;
  std::vector<std::shared_ptr<ImageView>> pictures_;
};

std::shared_ptr<ImageView> hiddenPicture() {
  auto picture = std::make_shared<ImageView>();
  picture->setContentMode(ContentMode::ScaleAspectFit);
  picture->setAlpha(0);
  return picture;
}

}  // namespace

void SBVocalyneOnboardPageOneController::loadView() {
  titleLabel_ = makeLabel(localizedString(QStringLiteral("Welcome to Vocalyne!")), sbAppBoldFontWithSize(24), Qt::white,
                          TextAlignment::Center);
  subtitleLabel_ = makeLabel(localizedString(QStringLiteral("Connect with other singers and musicians")),
                             sbAppRegularFontWithSize(16), Qt::white, TextAlignment::Center);
  titleLabel_->setAlpha(0);
  subtitleLabel_->setAlpha(0);
  underImageView_ = hiddenPicture();
  topImageView_ = hiddenPicture();
  // The under picture comes first in the list because subviews are added in that order and the top
  // one has to cover it.
  setView(std::make_shared<StackedTextView>(std::vector<std::shared_ptr<Label>>{titleLabel_, subtitleLabel_},
                                            std::vector<std::shared_ptr<ImageView>>{underImageView_, topImageView_}));
}

// A later visit shows the finished picture and the texts at once.
void SBVocalyneOnboardPageOneController::viewWillAppear(bool animated) {
  SBViewController::viewWillAppear(animated);
  if (!welcomeAnimationShown) return;
  // Cleared so that viewDidAppear, which follows, does not start the animation over the finished
  // page.
  firstAppearance_ = false;
  topImageView_->setImage(sbBundleImage(pictureNames.back()));
  // The casts give the braced list a single element type. underImageView_ is left out and stays
  // transparent, as the last picture alone is the finished state.
  for (View* shown : {static_cast<View*>(topImageView_.get()), static_cast<View*>(titleLabel_.get()),
                      static_cast<View*>(subtitleLabel_.get())}) {
    shown->setAlpha(1);
  }
}

void SBVocalyneOnboardPageOneController::viewDidAppear(bool animated) {
  SBViewController::viewDidAppear(animated);
  // exchange reads the flag and clears it in one step, so one page object animates at most once
  // however often it appears.
  if (!std::exchange(firstAppearance_, false)) return;
  startImageAnimation();
  welcomeAnimationShown = true;
}

// Four steps, each starting when the one before ends: the first picture, the
// second over it, the third under it with the title, the last on top with the
// subtitle. The steps hold the views, so a page gone meanwhile is harmless.
void SBVocalyneOnboardPageOneController::startImageAnimation() {
  const auto under = underImageView_;
  const auto top = topImageView_;
  const auto title = titleLabel_;
  const auto subtitle = subtitleLabel_;
  under->setImage(sbBundleImage(pictureNames[0]));
  top->setImage(sbBundleImage(pictureNames[1]));
  // The steps are written last to first because each lambda copies the one it hands on to.
  const auto lastStep = [=](bool) {
    // The top view turns transparent before it takes the new picture, so the fourth fades in over
    // the third, which is fully shown beneath it by now.
    top->setAlpha(0);
    top->setImage(sbBundleImage(pictureNames[3]));
    Animator::shared().animate(
        stepSeconds,
        [=] {
          top->setAlpha(1);
          subtitle->setAlpha(1);
        },
        [=](bool) {
          under->setHidden(true);
          under->setImage({});
        });
  };
  const auto thirdStep = [=](bool) {
    under->setAlpha(0);
    under->setImage(sbBundleImage(pictureNames[2]));
    Animator::shared().animate(
        stepSeconds,
        [=] {
          under->setAlpha(1);
          title->setAlpha(1);
        },
        lastStep);
  };
  // The chain starts here; four steps of 0.3 s take about 1.2 s in all.
  Animator::shared().animate(
      stepSeconds, [=] { under->setAlpha(1); },
      [=](bool) {
        Animator::shared().animate(
            stepSeconds, [=] { top->setAlpha(1); }, thirdStep);
      });
}

QString SBVocalyneOnboardPageTwoController::getTitleStringForBulletsAtIndex(int index) {
  static const QStringList bullets = {QStringLiteral("- #Collab with other musicians"),
                                      QStringLiteral("- Save high quality audio"),
                                      QStringLiteral("- Record up to 10 minutes"), QStringLiteral("- And More!")};
  // The list holds untranslated keys and each call translates the one asked for; rows 0 to 3 have
  // a text.
  return index >= 0 && index < bullets.size() ? localizedString(bullets[index]) : QString();
}

void SBVocalyneOnboardPageTwoController::loadView() {
  std::vector<std::shared_ptr<Label>> labels{makeLabel(localizedString(QStringLiteral("Sign Up To:")),
                                                       sbAppBoldFontWithSize(22), sbAppLightTextColor(),
                                                       TextAlignment::Left)};
  labels.push_back(makeLabel(localizedString(QStringLiteral("Create")) + QStringLiteral(" · ") +
                                 localizedString(QStringLiteral("Share Video")) + QStringLiteral(" · ") +
                                 localizedString(QStringLiteral("Save Audio")),
                             sbAppBoldFontWithSize(17), Qt::white, TextAlignment::Center));
  // The row count has to match the bullet list: a fifth row would add a label with empty text.
  for (int row = 0; row < 4; ++row) {
    labels.push_back(makeLabel(getTitleStringForBulletsAtIndex(row), sbAppMediumFontWithSize(16), sbAppLightTextColor(),
                               TextAlignment::Left));
  }
  setView(std::make_shared<StackedTextView>(std::move(labels)));
}
