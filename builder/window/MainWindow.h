// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window (object name "Form1"): six tabs holding every input of the mission
// description, the menus, the help boxes and the buttons that run the core.

#include "builder/core/Mission.h"
#include "builder/core/MissionSettings.h"

#include <QColor>
#include <QMainWindow>

#include <array>
#include <filesystem>
#include <string>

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

    // Reads the mission of the description file `file` (with every file it
    // includes) into the form and makes its folder the working folder. Says
    // in a German box what the form leaves out, or why the file cannot be
    // read (the form then stays as it was). True when the form shows the
    // mission.
    bool openDescription(const QString& file);

    // Checks the mission of the working folder and lists the findings in
    // the dialog "missionCheckDialog". `afterWrite`: the check that follows
    // a write, which shows the dialog only when it finds something and
    // stays silent where there is no mission to check.
    void checkMission(bool afterWrite = false);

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
    // Asks for the mission folder and enters it; false when none was chosen
    // or the chosen one could not be entered.
    bool chooseMissionFolder();
    void openDescriptionClicked();
    // Before a write over a description.ext with lines the form cannot
    // write again: asks, naming how many. True when the write may go on.
    bool mayReplace(const QString& file);
    // True when a write into `folder` goes into the file opened last.
    bool writesOpenedFile(const std::filesystem::path& folder) const;
    // Writes the opened mission: a hand-written one changed where the
    // form's values stand, in whichever of its files, one of this program's
    // written whole; either only while every file still holds the bytes it
    // was opened with. True when the write went through.
    bool writeOpenedFile(builder::MissionKind kind);
    // A click on a mission type button: while a file is open, the player
    // counts it sets, or the user typed, stay; a preset shown where the file
    // has none goes into the file only when the user changes it.
    void missionKindClicked(builder::MissionKind kind);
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
    // The description file last opened (its canonical path, in its own
    // letter case; empty for none), its mission with the bytes of every
    // file as opened or last written, and the form as read from it: a write
    // changes in those files only what differs from this, and only while
    // they hold those bytes.
    QString editedFile_;
    builder::Mission edited_;
    bool editedOwn_ = false; // written by this program: written whole
    bool editedHasPlayerCounts_ = false;
    builder::MissionSettings editedFrom_;
};

} // namespace vellmark
