#include "SonbrixKit/vine/SBShareVineModel.h"

#include "SonbrixKit/vine/SBVineSession.h"

SBShareVineModel::SBShareVineModel(std::shared_ptr<SBSessionModel> sessionModel, std::shared_ptr<SBContent> content,
                                   std::shared_ptr<SBVineSession> vineSession)
    : SBShareSonbrixBaseModel(std::move(sessionModel), std::move(content)),
      vineSession_(std::move(vineSession)),
      currentUser_(vineSession_->socialNetworkUser()),
      channel_(QVariant::fromValue(SBVineChannel::none())) {}

platform::reactive::Signal SBShareVineModel::next() const {
  return vineSession_->manager()->channels().map([](const QVariant& value) {
    QList<SBVineChannel> channels;
    if (const auto answer = value.value<std::shared_ptr<SBVineChannels>>()) {
      for (const auto& channel : answer->channels) {
        if (channel) channels << *channel;
      }
    }
    return QVariant::fromValue(channels);
  });
}
