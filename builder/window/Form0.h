#pragma once
// The splash window `Form0`: shown while the main window loads, then closed.

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

namespace vellmark {

class Form1;

class Form0 : public QWidget {
    Q_OBJECT
  public:
    // How the start-up sequence waits; Pause::waitSeconds unless given.
    using Wait = std::function<void(double seconds)>;

    explicit Form0(Wait wait = {});
    ~Form0() override;

    // The start-up sequence: shows the splash, greets, loads the main window
    // unseen, closes the splash and shows the main window, which the caller
    // then owns.
    std::unique_ptr<Form1> load();

    // Draws the line "Vellmark für ArmA!" onto the splash.
    void drawGreeting();
    bool greetingDrawn() const;

  private:
    Wait wait_;
    QWidget* image_ = nullptr;
};

} // namespace vellmark
