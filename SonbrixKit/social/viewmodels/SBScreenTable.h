#pragma once

#include "platform/ui/controllers/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class SBBaseViewModel;

// Which screen shows which view model. Each feature registers its screens once at
// start: a push row (the screen pushed for a view model), a presentation row (the
// screen presented as a new level, with its style), a preview row (the screen peeked
// from a list) or an alert row. Rows of one kind are tried in the order they were
// registered; the first whose view-model class is the view model's class or one of
// its bases decides, so a subclass's row must be registered before its base's.
// Registration and look-ups run on the main thread.
class SBScreenTable {
 public:
  using Screen = std::shared_ptr<platform::ui::ViewController>;
  template <typename ViewModel>
  using Factory = std::function<Screen(const std::shared_ptr<ViewModel>& viewModel)>;

  // How a presentation row's screen is shown. Unset styles are left as the screen sets them.
  struct Presentation {
    std::optional<platform::ui::ModalPresentationStyle> style;
    std::optional<platform::ui::ModalTransitionStyle> transition;
    // The transition is applied on a phone only; a tablet keeps the screen's own.
    bool transitionOnPhoneOnly = false;
    // On a tablet the style becomes a form sheet, except for screens that close
    // themselves over the full screen.
    bool formSheetOnTablet = true;
  };

  // A matched row: the screen it made (null when its factory made none) and, for a
  // presentation, how to show it.
  struct Match {
    Screen screen;
    Presentation presentation;
  };

  // The table the program's view managers use.
  static SBScreenTable& shared();
  // Forgets every row, as at a fresh start.
  void reset();

  template <typename ViewModel>
  void registerPush(Factory<ViewModel> make) {
    push_.push_back(row(std::move(make), {}));
  }
  template <typename ViewModel>
  void registerPresentation(Presentation presentation, Factory<ViewModel> make) {
    presentation_.push_back(row(std::move(make), presentation));
  }
  template <typename ViewModel>
  void registerPreview(Factory<ViewModel> make) {
    preview_.push_back(row(std::move(make), {}));
  }
  template <typename ViewModel>
  void registerAlert(Factory<ViewModel> make) {
    alert_.push_back(row(std::move(make), {}));
  }

  // The first matching row's screen; none when no row matches the view model.
  std::optional<Match> pushScreen(const std::shared_ptr<SBBaseViewModel>& viewModel) const;
  std::optional<Match> presentationScreen(const std::shared_ptr<SBBaseViewModel>& viewModel) const;
  std::optional<Match> previewScreen(const std::shared_ptr<SBBaseViewModel>& viewModel) const;
  std::optional<Match> alertScreen(const std::shared_ptr<SBBaseViewModel>& viewModel) const;

 private:
  struct Row {
    // The screen for the view model, or no value when the row is for another class.
    std::function<std::optional<Screen>(const std::shared_ptr<SBBaseViewModel>&)> make;
    Presentation presentation;
  };
  using Rows = std::vector<Row>;

  template <typename ViewModel>
  static Row row(Factory<ViewModel> make, Presentation presentation) {
    return {[make = std::move(make)](const std::shared_ptr<SBBaseViewModel>& viewModel) -> std::optional<Screen> {
              auto typed = std::dynamic_pointer_cast<ViewModel>(viewModel);
              if (!typed) return std::nullopt;
              return make(typed);
            },
            presentation};
  }
  static std::optional<Match> firstMatch(const Rows& rows, const std::shared_ptr<SBBaseViewModel>& viewModel);

  Rows push_;
  Rows presentation_;
  Rows preview_;
  Rows alert_;
};
