#include "studio/start/SBVocalyneOnboardPages.h"

#include "platform/foundation/Localization.h"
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

// Lays its labels out top to bottom from `top`, each as tall as its text.
class StackedTextView : public View {
 public:
  StackedTextView(std::vector<std::shared_ptr<Label>> labels, std::shared_ptr<ImageView> picture = nullptr)
      : labels_(std::move(labels)), picture_(std::move(picture)) {
    setBackgroundColor(Qt::transparent);
    if (picture_) addSubview(picture_);
    for (const auto& label : labels_) addSubview(label);
  }

  void layoutSubviews() override {
    View::layoutSubviews();
    const double width = bounds().width() - 32;
    double y = bounds().height() / 2 - 150;
    if (picture_) {
      const double side = std::min(width, bounds().height() * 0.35);
      picture_->setFrame({(bounds().width() - side) / 2, y - side + 100, side, side});
      y += 120;
    }
    for (const auto& label : labels_) {
      const double height = std::ceil(label->sizeThatFits({width, 200}).height()) + 12;
      label->setFrame({16, y, width, height});
      y += height;
    }
  }

 private:
  std::vector<std::shared_ptr<Label>> labels_;
  std::shared_ptr<ImageView> picture_;
};

}  // namespace

void SBVocalyneOnboardPageOneController::loadView() {
  // Missing pictures leave the picture empty.
  auto picture = std::make_shared<ImageView>(sbBundleImage(pictureNames.back()));
  picture->setContentMode(ContentMode::ScaleAspectFit);
  setView(std::make_shared<StackedTextView>(
      std::vector<std::shared_ptr<Label>>{
          makeLabel(localizedString(QStringLiteral("Welcome to Vocalyne!")), sbAppBoldFontWithSize(24), Qt::white,
                    TextAlignment::Center),
          makeLabel(localizedString(QStringLiteral("Connect with other singers and musicians")),
                    sbAppRegularFontWithSize(16), Qt::white, TextAlignment::Center)},
      picture));
}

QString SBVocalyneOnboardPageTwoController::getTitleStringForBulletsAtIndex(int index) {
  static const QStringList bullets = {QStringLiteral("- #Collab with other musicians"),
                                      QStringLiteral("- Save high quality audio"),
                                      QStringLiteral("- Record up to 10 minutes"), QStringLiteral("- And More!")};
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
  for (int row = 0; row < 4; ++row) {
    labels.push_back(makeLabel(getTitleStringForBulletsAtIndex(row), sbAppMediumFontWithSize(16), sbAppLightTextColor(),
                               TextAlignment::Left));
  }
  setView(std::make_shared<StackedTextView>(std::move(labels)));
}
