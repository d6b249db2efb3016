#pragma once

#include "platform/reactive/Command.h"
#include "platform/reactive/Signal.h"

#include <QMetaType>
#include <QString>

#include <memory>
#include <optional>

namespace platform::ui {
class ViewController;
}

class SBBaseModel;

// The base of every view model of the social screens: its model, the screen name its
// analytics events are reported under, and what selecting its row does. Held by
// shared_ptr (commands hold it weakly); main thread only.
class SBBaseViewModel : public std::enable_shared_from_this<SBBaseViewModel> {
 public:
  explicit SBBaseViewModel(std::shared_ptr<SBBaseModel> model);
  virtual ~SBBaseViewModel();
  SBBaseViewModel(const SBBaseViewModel&) = delete;
  SBBaseViewModel& operator=(const SBBaseViewModel&) = delete;

  // Starts empty; list view models hand theirs on to the rows they make.
  const QString& trackingViewController() const { return trackingViewController_; }
  void setTrackingViewController(const QString& name) { trackingViewController_ = name; }
  const std::shared_ptr<SBBaseModel>& model() const { return model_; }

  // The work to run when the item is selected; none when selecting does nothing.
  virtual std::optional<platform::reactive::Signal> selectSignal();
  // Made on the first read at which `selectSignal` answers a signal, then kept: each
  // execution subscribes that one signal anew. None while `selectSignal` is none.
  std::optional<platform::reactive::Command> selectCommand();
  void setSelectCommand(std::optional<platform::reactive::Command> command);

  // The screen shown when the item is peeked from a list; none by default.
  virtual std::shared_ptr<platform::ui::ViewController> preview();
  virtual void pop() {}

 private:
  QString trackingViewController_;
  std::shared_ptr<SBBaseModel> model_;
  std::optional<platform::reactive::Command> selectCommand_;
};

// How list items carry their view models.
Q_DECLARE_METATYPE(std::shared_ptr<SBBaseViewModel>)
