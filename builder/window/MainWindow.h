// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window (object name "Form1"): six tabs holding every input of the mission
// description, the menus, the help boxes and the buttons that run the core.

#include "builder/core/MissionSettings.h"

#include <QColor>
#include <QMainWindow>

#include <array>
#include <filesystem>

class QComboBox;
class QPushButton;

namespace vellmark {

class TabControl;

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    // How the drop-downs get their entries. The window uses the quickest way:
    // adding each list in one go costs about a quarter of giving editable
    // drop-downs a model, shared or not: on Qt 6.4 setting the model of an
    // editable drop-down is the expensive step (see the benchmark).
    // The other ways, and a window whose drop-downs stay empty (whose record
    // then no longer matches what it shows), exist for measuring.
    enum class DropDowns {
        EachList,     // every drop-down gets its own entries, added in one go
        OwnListModel, // every drop-down gets a list model of its own
        SharedModel,  // drop-downs with equal lists share one list model
        Empty,        // nothing is filled
    };
    static constexpr DropDowns kFill = DropDowns::EachList;

    explicit MainWindow(DropDowns fill = kFill);
    ~MainWindow() override;

    // The inputs as the controls show them.
    const builder::MissionSettings& settings() const { return settings_; }
    builder::MissionSettings& settings() { return settings_; }

    // The colour of the client area around the tab control. An invalid colour
    // stands for the system's dialog colour.
    QColor backgroundColour() const;
    void setBackgroundColour(const QColor& colour);

    // The drop-down `Combo<number>`, 1 to 95.
    QComboBox* combo(int number) const;

    // Shows `text` as the count drop-down's text: selects the entry with that
    // text, or puts the text into the edit field where no entry has it.
    static void showText(QComboBox* dropDown, const QString& text);

    // Fills every control from `settings` and chooses its mission type; the
    // record then equals `settings`.
    void showSettings(const builder::MissionSettings& settings);

    // Reads the description file `file` into the form and makes its folder
    // the working folder. Says in a German box what the form leaves out, or
    // why the file cannot be read (the form then stays as it was). True when
    // the form shows the file.
    bool openDescription(const QString& file);

    // At start: when the working folder holds a description.ext, asks
    // whether to load it.
    void offerExistingDescription();

    // Set when the program was started in the home folder without a mission
    // folder (as from the desktop's menu): the first write asks for the
    // mission folder instead of writing into the home folder.
    void askForFolderBeforeWriting(bool ask) { askForFolder_ = ask; }

  private:
    void buildMissionTypeTab(QWidget* page);
    void buildWeaponsTab(QWidget* page);
    void buildMagazinesTab(QWidget* page);
    void buildSettingsTab(QWidget* page);
    void buildEquipmentTab(QWidget* page);
    void buildRespawnTab(QWidget* page);
    void buildMenus();
    void fillDropDowns(DropDowns fill);
    void followControls();

    void matchAmmunitionClicked();
    void writeDescription(builder::MissionKind kind);
    void showHelp(int labelNumber);
    void chooseMissionFolder();
    void openDescriptionClicked();
    // Before a write over a description.ext with lines the form cannot
    // write again: asks, naming how many. True when the write may go on.
    bool mayReplace(const QString& file);
    // Writes the changes since opening into the opened hand-written file,
    // where they stand. False when that file is not the one to write (then
    // the write goes on as a whole file); true when it was handled here.
    bool editInPlace(const std::filesystem::path& folder, builder::MissionKind kind);
    // Shows the full path of the file the write buttons write in their
    // tooltips.
    void showTargetFile();
    void showInfo();

    QComboBox* addDropDown(QWidget* page, int number, int x, int y, int width,
                           const QString& accessibleName);
    QPoint onTab(int x, int y) const;

    builder::MissionSettings settings_;
    QWidget* client_ = nullptr;
    TabControl* tabs_ = nullptr;
    std::array<QComboBox*, 96> combos_{};
    std::array<QPushButton*, 2> writeButtons_{};
    bool askForFolder_ = false;
    // The hand-written description.ext last opened (its canonical path,
    // empty for none) and the form as read from it: a write changes in that
    // file only what differs from this.
    QString editedFile_;
    builder::MissionSettings editedFrom_;
};

} // namespace vellmark
