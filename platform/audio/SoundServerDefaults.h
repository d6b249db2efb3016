#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace platform::audio {

// The input the desktop's sound server records from when a program names none, as
// the person set it in the desktop's sound settings: its name as the server knows it,
// which is the id Qt gives the device. Asked of the server's own control program
// (pactl) without ever waiting for it: `defaultInput` answers at once from the last
// answer, and the next question goes out only once the last one is answered, so a
// server that does not answer holds up nothing but its own answer. Once asked, the
// program also follows the server's reports of its changes, and asks again when the
// server changed, so that a default the person switches to is known by the time it
// is needed.
class SoundServerDefaults {
 public:
  // Runs on the main thread when an answer differs from the one before.
  using Changed = std::function<void(const QString& before, const QString& now)>;
  explicit SoundServerDefaults(Changed changed);
  // A question still out, and the following of the server, end with their programs.
  ~SoundServerDefaults();
  SoundServerDefaults(const SoundServerDefaults&) = delete;
  SoundServerDefaults& operator=(const SoundServerDefaults&) = delete;

  // Any thread. Empty before the first answer, and when there is no such program or
  // it failed.
  QString defaultInput() const;
  // Any thread: asks again, from the main thread, unless a question is out or the
  // last answer is less than a second old.
  void refresh();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace platform::audio
