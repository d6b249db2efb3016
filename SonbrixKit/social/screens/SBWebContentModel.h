#pragma once

#include "SonbrixKit/social/models/SBBaseModel.h"

#include <QString>

// A web page to show inside the app: its address and the screen's title.
class SBWebContentModel : public SBBaseModel {
 public:
  SBWebContentModel(const QString& url, const QString& title, std::shared_ptr<SBSessionModel> sessionModel)
      : SBBaseModel(std::move(sessionModel)), url_(url), title_(title) {}

  const QString& URL() const { return url_; }
  const QString& title() const { return title_; }

 private:
  QString url_;
  QString title_;
};
