#pragma once

#include "SonbrixKit/social/SBNavigateableBaseViewModel.h"

#include <QString>
#include <QUrl>

#include <memory>

class SBCollaborator;

// What the small cell of one user shows of the user; the row's preview is its view
// model's `preview`.
class SBFeedUserRow {
 public:
  virtual ~SBFeedUserRow() = default;
  virtual QString username() const = 0;
  virtual QUrl profilePictureURL() const = 0;
  // The library picture shown while the picture loads and when it fails.
  virtual QString defaultProfilePictureName() const = 0;
};

// One collaborator of a post as its record lists it. It previews nothing: the user's
// profile card comes with the profile screens.
class SBCollaboratorRow : public SBNavigateableBaseViewModel, public SBFeedUserRow {
 public:
  SBCollaboratorRow(std::shared_ptr<SBCollaborator> collaborator, std::shared_ptr<SBViewManager> viewManager);

  QString username() const override;
  QUrl profilePictureURL() const override;
  QString defaultProfilePictureName() const override { return QStringLiteral("FeedProfile"); }

 private:
  std::shared_ptr<SBCollaborator> collaborator_;
};
