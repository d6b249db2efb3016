#pragma once

#include "platform/image/ImageLoader.h"

// The studio's remote-image loader is the platform's.
using SBImageLoader = platform::image::ImageLoader;
