#pragma once

#include <memory>

namespace platform::ui {
class Layer;
}

// A mask that shows a picture of `side` points square as a circle inset by one point.
std::shared_ptr<platform::ui::Layer> sbCircleMask(double side);
