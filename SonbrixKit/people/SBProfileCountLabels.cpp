/*
 * Builds and fills three columns of a count over its word. The arrays for words, tap actions and
 * texts are matched by index alone, in the order followers, following, collaborators, and must
 * stay in step.
 */
#include "SonbrixKit/people/SBProfileCountLabels.h"

#include "SonbrixKit/people/SBProfileText.h"
#include "SonbrixKit/people/SBProfileViewModel.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Label.h"

using namespace platform::ui;

namespace {
constexpr const char* countWords[] = {"Followers", "Following", "Collaborators"};
constexpr double countHeight = 18;
constexpr double wordHeight = 14;
}  // namespace

SBProfileCountLabels::SBProfileCountLabels(View& parent, std::function<SBProfileViewModel*()> shown) {
  const std::function<void(SBProfileViewModel&)> opens[] = {
      [](SBProfileViewModel& profile) { profile.showFollowers(); },
      [](SBProfileViewModel& profile) { profile.showFollowing(); },
      [](SBProfileViewModel& profile) { profile.showCollaborators(); }};
  for (size_t index = 0; index < std::size(countWords); ++index) {
    auto count = std::make_shared<Label>();
    auto word = std::make_shared<Label>();
    count->setTextAlignment(TextAlignment::Center);
    count->setAccessibilityValue(sbProfileText(countWords[index]));
    word->setTextAlignment(TextAlignment::Center);
    word->setIsAccessibilityElement(false);
    word->setAdjustsFontSizeToFitWidth(true);
    // Lets a long translation shrink to 8/11 of its size, so 11-point text goes down to 8 points
    // before it is cut.
    word->setMinimumScaleFactor(8.0 / 11);
    // The count and its word open the same list.
    for (const auto& label : {count, word}) {
      label->setUserInteractionEnabled(true);
      label->addGestureRecognizer(
          std::make_shared<TapGestureRecognizer>([shown, open = opens[index]](GestureRecognizer&) {
            if (auto* profile = shown()) open(*profile);
          }));
      parent.addSubview(label);
    }
    counts_.push_back(count);
    words_.push_back(word);
  }
}

void SBProfileCountLabels::show(const SBProfileViewModel& viewModel) {
  const AttributedString counts[] = {viewModel.followersCountText(), viewModel.followingCountText(),
                                     viewModel.collaboratorsCountText()};
  const AttributedString words[] = {viewModel.followersText(), viewModel.followingsText(),
                                    viewModel.collaboratorsText()};
  for (size_t index = 0; index < counts_.size(); ++index) {
    // An empty text means the count is not known yet, so the label keeps what it shows, such as
    // the dots from showWaiting(). A header reused for another profile therefore needs
    // showWaiting() first, or the former number stays.
    if (!counts[index].isEmpty()) counts_[index]->setAttributedText(counts[index]);
    words_[index]->setAttributedText(words[index]);
  }
}

void SBProfileCountLabels::showWaiting() {
  for (const auto& count : counts_) count->setText(QStringLiteral("..."));
}

void SBProfileCountLabels::layout(double left, double top, double width) {
  // With left 10 and width 300 each column is 100 wide, starting at 10, 110 and 210. The words
  // begin 18 below the counts, and the whole block is 32 high.
  const double column = width / double(counts_.size());
  for (size_t index = 0; index < counts_.size(); ++index) {
    counts_[index]->setFrame({left + column * double(index), top, column, countHeight});
    words_[index]->setFrame({left + column * double(index), top + countHeight, column, wordHeight});
  }
}
