// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The splash screen (object name "Form0"): shown while the main window loads, then closed.

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

namespace vellmark {

class MainWindow;

class SplashScreen : public QWidget {
    Q_OBJECT
  public:
    // How the start-up sequence waits; Pause::waitSeconds unless given.
    using Wait = std::function<void(double seconds)>;

    explicit SplashScreen(Wait wait = {});
    ~SplashScreen() override;

    // Shows the splash screen: the window with its map at once, the labels
    // "Vellmark" and "v1.4" right after it, since their fonts take a while to
    // load the first time.
    void present();

    // The start-up sequence: shows the splash, greets, loads the main window
    // unseen, closes the splash and shows the main window, which the caller
    // then owns.
    std::unique_ptr<MainWindow> load();

    // Draws the line "Vellmark für ArmA!" onto the splash.
    void drawGreeting();
    bool greetingDrawn() const;

  private:
    Wait wait_;
    QWidget* image_ = nullptr;
    bool labelsAdded_ = false;
};

} // namespace vellmark
