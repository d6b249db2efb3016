#include "SonbrixKit/vine/SBVineApplication.h"

#include "SonbrixKit/core/foundation/SBSessionError.h"
#include "SonbrixKit/social/widgets/SBColorExtensions.h"
#include "SonbrixKit/social/widgets/SBFontExtensions.h"
#include "SonbrixKit/vine/QXVineLoginViewController.h"
#include "SonbrixKit/vine/SBVineLoginViewModel.h"
#include "platform/reactive/Scheduler.h"

using platform::reactive::Signal;

Signal SBVineApplication::presentSignIn() {
  const auto application = std::static_pointer_cast<SBVineApplication>(shared_from_this());
  return Signal::defer([application] {
           const auto session = application->session_.lock();
           if (!session) return Signal::error(SBSessionError::noActiveSession());
           auto viewModel = std::make_shared<SBVineLoginViewModel>(session);
           if (!session->sessionIsOpen()) {
             application->setupView(boldVineCustomFontWithSize(18), qxVineColor(), Qt::white);
             application->pushView(QXVineLoginViewController::create(viewModel), false);
             application->presentView();
           }
           const auto closed = [application](Signal then) { return application->closeView().concat(then); };
           return viewModel->actionDone()
               .flattenMap([closed, viewModel](const QVariant& user) { return closed(Signal::value(user)); })
               .catchError([closed](const platform::foundation::Error& error) { return closed(Signal::error(error)); });
         })
      .subscribeOn(platform::reactive::Scheduler::main());
}
