/*
 * Reads the name and picture address from the shared collaborator at each call, so later changes
 * to it show; the collaborator must not be null.
 */
#include "SonbrixKit/feed/SBFeedUserRow.h"

#include "SonbrixKit/core/SBCollaborator.h"

SBCollaboratorRow::SBCollaboratorRow(std::shared_ptr<SBCollaborator> collaborator,
                                     std::shared_ptr<SBViewManager> viewManager)
    : SBNavigateableBaseViewModel(nullptr, std::move(viewManager)), collaborator_(std::move(collaborator)) {}

QString SBCollaboratorRow::username() const { return collaborator_->username; }
QUrl SBCollaboratorRow::profilePictureURL() const { return collaborator_->profileImageUrl; }
