// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game path dialog (Qt object "Form2"). Shows the path of the game executable from the
// game path file and stores an edited path on "OK". It does not block the main
// window.

#include <QWidget>

#include <filesystem>

class QLabel;
class QLineEdit;
class QPushButton;

namespace sarnhold {

// The line that starts ArmA 3 through Steam, when Steam lists a library that
// holds the game and Steam's program (or Flatpak's) is found along PATH; on
// Windows, where the game is started as its .exe, the game's program in the
// folder Steam has it in ("arma3_x64.exe", else "arma3.exe"). Empty otherwise.
QString steamStartOffer();

class GamePathDialog : public QWidget {
    Q_OBJECT
  public:
    explicit GamePathDialog(std::filesystem::path settingsFolder, QWidget* parent = nullptr);

    // Shows the dialog. When it is not open yet, the game path file is read
    // afresh first; when it is, it only comes to the front.
    void showDialog();

  private:
    void load();
    void accept(); // "OK"
    void search(); // "suchen"

    std::filesystem::path settingsFolder_;
    QLabel* label1_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
};

} // namespace sarnhold
