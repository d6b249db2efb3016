#pragma once

#include "SonbrixKit/social/lists/SBViewAdapterCell.h"
#include "SonbrixKit/social/widgets/SBImageViewLoading.h"
#include "platform/reactive/ScopedDisposable.h"
#include "platform/ui/lists/TableViewCell.h"

#include <vector>

class SBActivityCollaborationRequestViewModel;
namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

// A request to collaborate as a feed shows it: the asking user's round picture and
// name, the request's message under them, and Accept and Dismiss. A tap on the
// picture, the name or the message opens the user. Main thread.
class SBAcceptCollaborationRequestCell : public platform::ui::TableViewCell, public SBViewAdapterCell {
 public:
  static inline const QString className = QStringLiteral("SBAcceptCollaborationRequestCell");
  static QString reuseIdentifier() { return className; }
  // The message laid out the width less 16, plus the name's and the buttons' room.
  static double heightInFrame(const QRectF& frame, const QVariant& viewModel);

  explicit SBAcceptCollaborationRequestCell(const QString& reuseIdentifier = className);
  ~SBAcceptCollaborationRequestCell() override;

  QVariant viewModel() const override { return viewModel_; }
  void setViewModel(const QVariant& viewModel) override;
  void layoutSubviews() override;

  platform::ui::ImageView& profileImageView() const { return *picture_; }
  platform::ui::Label& usernameLabel() const { return *username_; }
  platform::ui::Label& requestInformationLabel() const { return *information_; }
  platform::ui::Button& acceptButton() const { return *accept_; }
  platform::ui::Button& dismissButton() const { return *dismiss_; }

 private:
  void userSelected();

  QVariant viewModel_;
  std::shared_ptr<SBActivityCollaborationRequestViewModel> request_;
  std::shared_ptr<platform::ui::ImageView> picture_;
  std::shared_ptr<platform::ui::Label> username_;
  std::shared_ptr<platform::ui::Label> information_;
  std::shared_ptr<platform::ui::Button> accept_;
  std::shared_ptr<platform::ui::Button> dismiss_;
  SBImageViewLoading pictureLoading_;
  std::vector<platform::reactive::ScopedDisposable> bindings_;
};
