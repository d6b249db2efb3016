#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/render/WindowHost.h"
#include "platform/ui/views/Window.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace platform::ui;

TEST(WindowHost, TheMouseActsAsOneFinger) {
  auto window = std::make_shared<Window>();
  auto button = std::make_shared<Button>(Button::Type::Custom, QRectF(100, 200, 80, 40));
  int taps = 0;
  button->addAction(TouchUpInside, [&](Control&) { ++taps; });
  window->addSubview(button);
  WindowHost host(window);
  EXPECT_EQ(host.size(), QSize(375, 667));
  auto click = [&](const QPointF& at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent event(type, at, at, Qt::LeftButton, type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                        Qt::NoModifier);
      QCoreApplication::sendEvent(&host, &event);
    }
  };
  click({140, 220});
  click({20, 20});
  EXPECT_EQ(taps, 1);
  Application::shared().beginIgnoringInteractionEvents();  // while the app blocks input, nothing reacts
  click({140, 220});
  Application::shared().endIgnoringInteractionEvents();
  EXPECT_EQ(taps, 1);
}

// The application is in the background only while its window is hidden or
// minimised: the focus moving to another window leaves it active.
TEST(WindowHost, TheApplicationIsActiveWhileItsWindowShows) {
  WindowHost host(std::make_shared<Window>());
  host.show();
  EXPECT_EQ(Application::shared().applicationState(), Application::State::Active);
  host.showMinimized();
  QCoreApplication::processEvents();
  EXPECT_EQ(Application::shared().applicationState(), Application::State::Background);
  host.showNormal();
  QCoreApplication::processEvents();
  EXPECT_EQ(Application::shared().applicationState(), Application::State::Active);
  host.hide();
  EXPECT_EQ(Application::shared().applicationState(), Application::State::Background);
  host.show();
  EXPECT_EQ(Application::shared().applicationState(), Application::State::Active);
}
