// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MainWindow: the launcher's main window. It shows the parameter list and the mod
// folder list with their ticks, adds and removes entries, saves them, starts
// the game and opens the game path dialog and the makers' web pages. The list
// rules, the files and the game start are the launcher core's; this window
// only wires them to its controls.

#include "launcher/core/GameStart.h"
#include "launcher/core/LauncherSettings.h"
#include "launcher/core/ServerMods.h"

#include <QMainWindow>

#include <filesystem>
#include <memory>
#include <vector>

class QAction;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace sarnhold {

class CheckBoxList;
class EntryListModel;
class GamePathDialog;
class ServerJoinDialog;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // `settingsFolder` holds the five settings files; the lists are loaded
    // from it before the window is first shown.
    explicit MainWindow(std::filesystem::path settingsFolder, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Closes every open window of the launcher, the game path dialog first.
    void closeAllWindows();

    // The record the lists show.
    const launcher::LauncherSettings& settings() const { return settings_; }

    // The game path dialog, once "&ArmA.exe" has created it.
    GamePathDialog* gamePathDialog() const { return gamePathDialog_.get(); }

    // What "ArmA starten" would run at this moment: the game path read afresh
    // and the ticked entries; a message instead when there is no path.
    QString startCommandPreview() const;

    // The dialog of "Server beitreten...", once the menu entry has created it.
    ServerJoinDialog* serverJoinDialog() const { return serverJoinDialog_.get(); }

    // Starts the game as "ArmA starten" does, connected to `target`: the
    // lists are saved, the join arguments are added to the ticked entries
    // for this start only, and the launcher ends once the game started.
    void joinServer(const launcher::JoinTarget& target);

    // Replaces the program start of "ArmA starten" (for tests).
    void setProgramStart(launcher::ProgramStart start) { programStart_ = std::move(start); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void buildControls();
    void buildMenus();
    void loadLists();

    void addProcedure(QLineEdit* box, CheckBoxList* view);
    void removeCurrent(CheckBoxList* view);
    bool save();
    void startGame();
    void findModFolders();
    // "Preset importieren...": ticks exactly the mods of an official
    // launcher's preset and names the missing ones.
    void importPreset();
    // "Preset exportieren...": writes the ticked mods as such a preset.
    void exportPreset();
    void showHelp();
    void showGamePathDialog();
    void showServerJoinDialog();

    void showError(const std::string& text);
    void makeLastCurrent();

    std::filesystem::path settingsFolder_;
    launcher::LauncherSettings settings_;
    // The lists as the files held them at load or at the last save: a start
    // with lists like these need not save first.
    launcher::LauncherSettings stored_;
    launcher::ProgramStart programStart_ = launcher::startProgram;
    std::unique_ptr<GamePathDialog> gamePathDialog_;
    std::unique_ptr<ServerJoinDialog> serverJoinDialog_;

    QGroupBox* frame1_ = nullptr;
    QGroupBox* frame2_ = nullptr;
    CheckBoxList* list1_ = nullptr;
    CheckBoxList* list2_ = nullptr;
    EntryListModel* model1_ = nullptr;
    EntryListModel* model2_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QLineEdit* text2_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
    QPushButton* command4_ = nullptr;
    QPushButton* command5_ = nullptr;
    QPushButton* command6_ = nullptr;
    QPushButton* command7_ = nullptr;
    QPushButton* command8_ = nullptr;
    std::vector<QAction*> shortcutActions_;
};

} // namespace sarnhold
