#pragma once

namespace platform::media {

// Whom sound work keeps pace with: a device that plays it as it is made, whose
// threads are raised above ordinary work where the system allows, or nobody (an
// export, an offline render), which runs at ordinary priority and leaves the
// machine to the person and to the threads that feed a device.
enum class AudioPace { Offline, Device };

}  // namespace platform::media
