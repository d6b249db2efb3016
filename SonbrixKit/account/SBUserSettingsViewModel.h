#pragma once

#include "SonbrixKit/social/viewmodels/SBNavigateableBaseViewModel.h"
#include "platform/ui/controllers/MailComposeViewController.h"

#include <functional>
#include <vector>

class SBAccountUserModel;
class SBSessionModel;
class SBUserSettingsItemViewModel;

// The signed-in user's account settings: profile, liked posts, collaboration
// setting and lists, push settings, sign-out and closing the profile. The sections
// are built once at creation.
class SBUserSettingsViewModel : public SBNavigateableBaseViewModel, public platform::ui::MailComposeDelegate {
 public:
  using Section = std::vector<std::shared_ptr<SBUserSettingsItemViewModel>>;
  enum class PostList { Liked, StartedCollaborations, RequestedCollaborations };

  // Screens of other parts of the library the settings open; a row whose screen is
  // not installed logs and does nothing. Installing leaves the screens it does not name.
  struct Destinations {
    // The profile editor, which calls `didFinishUpdate` once its update is saved.
    std::function<std::shared_ptr<platform::ui::ViewController>(std::function<void()> didFinishUpdate)> profileEditor;
    // The view model of a grid of posts of `list`, titled `title`.
    std::function<std::shared_ptr<SBBaseViewModel>(PostList list, const QString& title,
                                                   std::shared_ptr<SBSessionModel> sessionModel,
                                                   std::shared_ptr<SBViewManager> viewManager)>
        postGrid;
  };
  static void installDestinations(Destinations destinations);
  // Installs the post grids alone, keeping the other destinations.
  static void installPostGrid(decltype(Destinations::postGrid) postGrid);

  SBUserSettingsViewModel(std::shared_ptr<SBAccountUserModel> model, std::shared_ptr<SBViewManager> viewManager);

  const Section& headers() const { return headers_; }
  // Built on the first read, once the view model is shared, and then kept.
  const std::vector<Section>& viewModels();

  void handleDeleteProfile();
  void handleDeleteProfileEmail();
  void handleDeleteProfileNoEmailSetup();
  void showHandleDeleteProfileMessageWithError(const platform::foundation::Error& error);

  // The request to close the profile by mail.
  QString deleteProfileSubject() const;
  QString deleteProfileBody() const;

  void mailComposeController(platform::ui::MailComposeViewController& controller,
                             platform::ui::MailComposeResult result, const platform::foundation::Error* error) override;

 private:
  SBAccountUserModel& user() const;
  void buildRows();
  // The row's work, run each time the row is selected, with this view model held weakly.
  std::shared_ptr<SBUserSettingsItemViewModel> row(const char* title,
                                                   std::function<platform::reactive::Signal(SBUserSettingsViewModel&)>);
  void openPostList(PostList list, const QString& title);
  void openProfileEditor();
  void deleteProfile();
  QString deleteProfileIntro() const;
  QString deleteProfileDetails() const;

  Section headers_;
  std::vector<Section> viewModels_;
};
