#include "platform/ui/views/Screen.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <mutex>
#include <utility>

namespace platform::ui {

namespace {
constexpr double nativeTolerance = 2;

std::mutex mainMutex;
Screen& mainScreen() {
  static Screen screen;
  return screen;
}

// The shorter and the longer side, so answers do not depend on the orientation.
std::pair<double, double> sides(const QSizeF& size) { return std::minmax(size.width(), size.height()); }

bool near(double value, double target) { return std::abs(value - target) <= nativeTolerance; }

bool floorIsOneOf(double side, std::initializer_list<double> sizes) {
  return std::find(sizes.begin(), sizes.end(), std::floor(side)) != sizes.end();
}
}  // namespace

bool Screen::isWideScreen() const {
  if (padIdiom || scale <= 1) return false;
  const auto [nativeShort, nativeLong] = sides(nativeBounds);
  return std::floor(sides(bounds).second) == 568 || (near(nativeShort, 1080) && near(nativeLong, 2340));
}

bool Screen::isWideScreenLarge() const {
  if (padIdiom || scale <= 1) return false;
  return floorIsOneOf(sides(bounds).first, {375, 390, 393}) || near(sides(nativeBounds).first, 1170);
}

bool Screen::isWideScreenPlus() const {
  if (padIdiom || nativeScale <= 1) return false;
  return floorIsOneOf(sides(bounds).first, {414, 428, 430}) || near(sides(nativeBounds).first, 1284);
}

bool Screen::isTall480() const { return !padIdiom && scale > 1 && std::floor(sides(bounds).second) == 480; }

Screen Screen::main() {
  std::lock_guard lock(mainMutex);
  return mainScreen();
}

void Screen::setMain(const Screen& screen) {
  std::lock_guard lock(mainMutex);
  mainScreen() = screen;
}

}  // namespace platform::ui
