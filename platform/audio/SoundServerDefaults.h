#pragma once

#include <QString>

namespace platform::audio {

// The input the desktop's sound server records from when a program names none, as
// the person set it in the desktop's sound settings: its name as the server knows it,
// which is the id Qt gives the device. Asked of the server's own control program, a
// bounded while; empty when there is no such program or it does not answer.
QString soundServerDefaultInput();

}  // namespace platform::audio
