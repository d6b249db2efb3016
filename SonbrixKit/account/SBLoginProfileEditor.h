#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace platform::ui {
class ViewController;
}

// The profile editor the login container keeps, hidden, beside its form and shows
// once a new account has signed up. The profile screens install it; without one the
// container reports a sign-up at once. Main thread.
namespace SBLoginProfileEditor {
// Called once the editor's save has finished, whatever its outcome.
using Done = std::function<void()>;
struct Editor {
  std::shared_ptr<platform::ui::ViewController> controller;
  // Starts the editor from the new account's name and bio, as values not yet changed.
  std::function<void(const QString& userName, const QString& bio)> fill;
};
using Factory = std::function<Editor(Done done)>;

void install(Factory factory);
// A new editor; an empty one when none is installed.
Editor make(Done done);
}  // namespace SBLoginProfileEditor
