/*
 * Pairs a post, which must not be null, with a copy of its page link.
 */
#include "SonbrixKit/share/SBShareModel.h"

#include "SonbrixKit/core/records/SBMediaPost.h"

// The link is read through mediaPost_, as the parameter is already moved from; mediaPost_ must
// therefore stay declared before shareURL_.
SBShareModel::SBShareModel(std::shared_ptr<SBMediaPost> mediaPost, std::shared_ptr<SBSessionModel> sessionModel)
    : SBBaseModel(std::move(sessionModel)), mediaPost_(std::move(mediaPost)), shareURL_(mediaPost_->pageUrl) {}
