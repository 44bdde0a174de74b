// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainWindow.h"

#include "CheckBoxList.h"
#include "EntryListModel.h"
#include "FileChooser.h"
#include "FolderBrowser.h"
#include "GamePathDialog.h"
#include "ServerJoinDialog.h"
#include "Internet.h"
#include "WebPages.h"
#include "platform/window/Desktop.h"

#include "launcher/core/ModFolders.h"
#include "launcher/core/Preset.h"
#include "launcher/core/SteamLibraries.h"
#include "launcher/core/Workshop.h"
#include "platform/system/Paths.h"

#include <algorithm>

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStringList>

namespace sarnhold {

namespace {

// Takes a string_view so that both literals and std::string convert. The explicit length keeps any
// zero bytes.
QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Copies exactly the UTF-8 byte count, the reverse of fromUtf8 above.
std::string toUtf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The title shared by every error box of the window.
const QString kErrorTitle = QStringLiteral("Fehler");

// Every coordinate and size is given in design units and passed through platform::px before it
// reaches Qt.
void place(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(platform::px(left), platform::px(top), platform::px(width),
                        platform::px(height));
}

// A list box takes the room of 289 x 169 pixels and shows as many whole
// lines as fit in it.
void placeList(CheckBoxList* list, int left, int top) {
    list->placeIn(
        QRect(platform::px(left), platform::px(top), platform::px(289), platform::px(169)));
}

// Every button gets the same 113 x 25 size and is created without auto-default.
QPushButton* makeButton(QWidget* parent, const char* name, int left, int top) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    place(button, left, top, 113, 25);
    return button;
}

// A current row of -1 means there is none, and it becomes nullopt.
std::optional<std::size_t> currentOf(const CheckBoxList* view) {
    const int row = view->currentRow();
    if (row < 0)
        return std::nullopt;
    return static_cast<std::size_t>(row);
}

// nullopt is turned back into -1, which clears the current row.
void setCurrent(CheckBoxList* view, std::optional<std::size_t> row) {
    view->setCurrentRow(row ? static_cast<int>(*row) : -1);
}

// Reads one list and its marks file as far as they can be read: a list file
// that cannot be read gives no entries, a marks file that cannot be read no
// marks. Each failure is added to `errors`.
void loadReadable(const std::filesystem::path& folder, std::string_view listName,
                  std::string_view marksName, std::vector<launcher::LauncherEntry>& list,
                  std::vector<std::string>& errors) {
    // When the list file fails, the function returns right away, so a marks file is never read and
    // never reported for a list that could not be read.
    const auto texts = launcher::readFields(folder / listName);
    if (!texts.ok()) {
        errors.push_back(texts.error);
        return;
    }
    // The first field is never an entry, so the loop starts at 1. Fields {f0, "a", "b"} give the
    // unmarked entries a and b.
    for (std::size_t i = 1; i < texts.value.size(); ++i)
        list.push_back({texts.value[i], false});
    const auto marks = launcher::readFields(folder / marksName);
    if (!marks.ok()) {
        errors.push_back(marks.error);
        return;
    }
    // Entry k takes mark field k+1, and only the exact text "1" marks it. Marks {f0, "1", "0"}
    // mark a but not b. With fewer marks, the remaining entries stay unmarked; surplus marks are
    // ignored.
    for (std::size_t k = 0; k < list.size() && k + 1 < marks.value.size(); ++k)
        list[k].marked = marks.value[k + 1] == "1";
}

} // namespace

// buildControls creates the models over the settings_ lists before loadLists fills them. The menus
// come after the controls they act on.
MainWindow::MainWindow(std::filesystem::path settingsFolder, QWidget* parent)
    : QMainWindow(parent), settingsFolder_(std::move(settingsFolder)) {
    setObjectName("Form1");
    setFont(platform::sansSerif());
    buildControls();
    buildMenus();
    loadLists();
}

MainWindow::~MainWindow() = default;

void MainWindow::buildControls() {
    auto* client = new QWidget(this);
    client->setObjectName("client");
    client->setFixedSize(platform::px(639), platform::px(305));
    setCentralWidget(client);
    // The fixed size constraint makes the window just big enough for the fixed client area plus
    // the menu bar, and keeps it from being resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    frame1_ = new QGroupBox(client);
    frame1_->setObjectName("Frame1");
    place(frame1_, 8, 8, 305, 193);
    // The model is handed settings_.parameters. The window changes this list only through model1_
    // and reads it back from settings_ for saving and starting.
    model1_ = new EntryListModel(settings_.parameters, this);
    list1_ = new CheckBoxList(model1_, frame1_);
    list1_->setObjectName("List1");
    list1_->setAccessibleName(QStringLiteral("Parameterliste"));
    placeList(list1_, 8, 16);

    frame2_ = new QGroupBox(client);
    frame2_->setObjectName("Frame2");
    place(frame2_, 328, 8, 305, 193);
    // List2 lies over the frame's area as a control of the window itself.
    model2_ = new EntryListModel(settings_.modFolders, this);
    model2_->setNamesWorkshopItems(true);
    list2_ = new CheckBoxList(model2_, client);
    list2_->setObjectName("List2");
    list2_->setAccessibleName(QStringLiteral("Modordnerliste"));
    placeList(list2_, 336, 24);
    // list2_ is a sibling of frame2_, not its child, so raise() keeps the list drawn above the
    // group box.
    list2_->raise();

    text2_ = new QLineEdit(client);
    text2_->setObjectName("Text2");
    text2_->setAccessibleName(QStringLiteral("Parameter"));
    place(text2_, 16, 208, 273, 25);
    text1_ = new QLineEdit(client);
    text1_->setObjectName("Text1");
    text1_->setAccessibleName(QStringLiteral("Modordner"));
    place(text1_, 336, 208, 273, 25);

    command6_ = makeButton(client, "Command6", 8, 240);
    command4_ = makeButton(client, "Command4", 128, 240);
    command8_ = makeButton(client, "Command8", 280, 240);
    command3_ = makeButton(client, "Command3", 400, 240);
    command5_ = makeButton(client, "Command5", 520, 240);
    command1_ = makeButton(client, "Command1", 280, 272);
    command1_->setFont(platform::sansSerif(0, true));
    command2_ = makeButton(client, "Command2", 400, 272);
    command7_ = makeButton(client, "Command7", 520, 272);

    // Tab order: "ArmA starten" first, so it has the focus when the window opens.
    const std::vector<QWidget*> order = {command1_, list2_,    list1_,    command2_,
                                         text1_,    command3_, command5_, command4_,
                                         command6_, text2_,    command7_, command8_};
    // Links each widget to the next one: twelve widgets, eleven calls.
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    command1_->setFocus();

    connect(command1_, &QPushButton::clicked, this, &MainWindow::startGame);
    // The window closes only when save() succeeds. A failed save has already shown its error, and
    // the window stays open.
    connect(command2_, &QPushButton::clicked, this, [this] {
        if (save())
            closeAllWindows();
    });
    // beenden closes every window without saving.
    connect(command7_, &QPushButton::clicked, this, &MainWindow::closeAllWindows);
    // The add buttons and Return in the matching text box call the same addProcedure, so both
    // paths behave the same.
    connect(command6_, &QPushButton::clicked, this, [this] { addProcedure(text2_, list1_); });
    connect(command3_, &QPushButton::clicked, this, [this] { addProcedure(text1_, list2_); });
    connect(text2_, &QLineEdit::returnPressed, this, [this] { addProcedure(text2_, list1_); });
    connect(text1_, &QLineEdit::returnPressed, this, [this] { addProcedure(text1_, list2_); });
    connect(command4_, &QPushButton::clicked, this, [this] { removeCurrent(list1_); });
    connect(command5_, &QPushButton::clicked, this, [this] { removeCurrent(list2_); });
    connect(command8_, &QPushButton::clicked, this, &MainWindow::findModFolders);

    // The start button gets its tooltip from eventFilter, and the text boxes pass menu shortcuts
    // through it.
    command1_->installEventFilter(this);
    text1_->installEventFilter(this);
    text2_->installEventFilter(this);
}

void MainWindow::buildMenus() {
    struct Entry {
        const char* caption;
        const char* name;
        QKeySequence shortcut;
        std::function<void()> action;
    };
    struct Menu {
        const char* caption;
        const char* name;
        std::vector<Entry> entries;
    };
    // Turns a function returning a web address into a menu action. When the address is empty, the
    // missing page is reported with the program's name; otherwise the page is opened.
    const auto page = [this](QString (*address)()) {
        return [this, address] {
            const QString shown = address();
            if (shown.isEmpty()) {
                platform::reportMissingHelpPage(this, QString::fromLatin1(webpages::kProgram));
            } else {
                Internet::openWebPage(this, shown);
            }
        };
    };
    // Each menu and each entry is built from this table by the loop below. Every entry with a
    // shortcut is also watched by eventFilter.
    const std::vector<Menu> menus = {
        {"&Programm",
         "main",
         {{"&Hilfe", "hilfe", QKeySequence(Qt::Key_F1), [this] { showHelp(); }},
          {"&speichern", "save", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { save(); }},
          {"&exit", "exit", QKeySequence(), [this] { closeAllWindows(); }}}},
        {"&Edit",
         "edit",
         {{"&ArmA.exe", "exe", QKeySequence(Qt::CTRL | Qt::Key_A),
           [this] { showGamePathDialog(); }},
          {"Modordner automatisch finden", "auto", QKeySequence(Qt::CTRL | Qt::Key_F),
           [this] { findModFolders(); }}}},
        {"&Modortner",
         "modortner",
         {{"Preset importieren...", "presetImport", QKeySequence(), [this] { importPreset(); }},
          {"Preset exportieren...", "presetExport", QKeySequence(), [this] { exportPreset(); }}}},
        {"&Server",
         "server",
         {{"Server beitreten...", "serverJoin", QKeySequence(Qt::CTRL | Qt::Key_J),
           [this] { showServerJoinDialog(); }}}},
        {"&weitere Produkte",
         "produkte",
         {{"&Kelvoran", "maunual", QKeySequence(Qt::CTRL | Qt::Key_M), page(&webpages::forumBoard)},
          {"Taldrun", "convert", QKeySequence(Qt::CTRL | Qt::Key_L), page(&webpages::forumTopic)},
          {"&Vellmark", "desc", QKeySequence(Qt::CTRL | Qt::Key_D), page(&webpages::forumTopic)},
          {"&unser Clan", "clan", QKeySequence(Qt::CTRL | Qt::Key_C), page(&webpages::clanHome)}}},
    };
    for (const Menu& menu : menus) {
        QMenu* shown = menuBar()->addMenu(platform::caption(std::string_view(menu.caption)));
        shown->setObjectName(menu.name);
        for (const Entry& entry : menu.entries) {
            QAction* action = shown->addAction(platform::caption(std::string_view(entry.caption)));
            action->setObjectName(entry.name);
            // Only actions that have a shortcut are collected, because eventFilter compares key
            // presses with these.
            if (!entry.shortcut.isEmpty()) {
                action->setShortcut(entry.shortcut);
                shortcutActions_.push_back(action);
            }
            connect(action, &QAction::triggered, this, entry.action);
        }
    }
}

// On success the loaded lists go straight into the models. On failure each list is rebuilt from
// its own files, so one unreadable file does not empty the other list.
void MainWindow::loadLists() {
    auto loaded = launcher::loadSettings(settingsFolder_);
    std::vector<std::string> errors;
    if (!loaded.ok()) {
        // A file that cannot be read must not cost the lists of the others:
        // the window opens with whatever can be read, and says which file failed.
        loaded.value = {};
        loadReadable(settingsFolder_, launcher::parametersFileName,
                     launcher::parameterMarksFileName, loaded.value.parameters, errors);
        loadReadable(settingsFolder_, launcher::modFoldersFileName,
                     launcher::modFolderMarksFileName, loaded.value.modFolders, errors);
        // When both partial reads succeed but loadSettings still failed, its own error is
        // reported, so the user always learns of the failure.
        if (errors.empty())
            errors.push_back(loaded.error);
    }
    // Computed before the lists are moved into the models, since loaded.value is left unusable
    // afterwards.
    const std::string unstartable = launcher::unstartableEntriesMessage(loaded.value);
    model1_->replace(std::move(loaded.value.parameters));
    model2_->replace(std::move(loaded.value.modFolders));
    // The game path is read from its file whenever it is needed, so settings_ holds none. Copying
    // into stored_ makes a start right after loading count as unchanged, and it then runs without
    // writing.
    settings_.gamePath.clear();
    stored_ = settings_;

    setWindowTitle(QStringLiteral("Sarnhold"));
    platform::setCaption(frame1_, QStringLiteral("Edit Box"));
    platform::setCaption(frame2_, QStringLiteral("MOD Box"));
    platform::setCaption(command6_, QStringLiteral("Parameter hinzufügen"));
    platform::setCaption(command4_, QStringLiteral("Parameter löschen"));
    platform::setCaption(command8_, QStringLiteral("Modortner suchen"));
    platform::setCaption(command3_, QStringLiteral("Modortner hinzufügen"));
    platform::setCaption(command5_, QStringLiteral("Modortner löschen"));
    platform::setCaption(command1_, QStringLiteral("ArmA starten"));
    platform::setCaption(command2_, QStringLiteral("speichern && beenden"));
    platform::setCaption(command7_, QStringLiteral("beenden"));
    text1_->clear();
    text2_->clear();

    // Each error gets its own line, ending in CRLF, and the closing note follows in one box.
    if (!errors.empty()) {
        QString text;
        for (const std::string& error : errors)
            text += fromUtf8(error) + QStringLiteral("\r\n");
        text += QStringLiteral("Der Sarnhold zeigt, was gelesen werden konnte. Solange die "
                               "Datei nicht gelesen werden kann, wird nicht gespeichert, damit "
                               "ihr Inhalt nicht verloren geht.");
        platform::messageBox(this, text, kErrorTitle, platform::kMessageError);
    }
    // Up to three boxes may follow one another: read errors, entries that cannot be started, and
    // dangling links.
    if (!unstartable.empty())
        showError(unstartable);
    if (const std::string dangling = launcher::danglingLinksMessage(settingsFolder_);
        !dangling.empty())
        showError(dangling);
}

void MainWindow::showError(const std::string& text) {
    platform::messageBox(this, fromUtf8(text), kErrorTitle, platform::kMessageError);
}

void MainWindow::addProcedure(QLineEdit* box, CheckBoxList* view) {
    auto* model = view->model();
    const QString text = box->text();
    // An empty text is refused with a box, and nothing is added.
    if (text.isEmpty()) {
        platform::messageBox(this, QStringLiteral("Bitten einen Namen eingeben"), kErrorTitle,
                             platform::kMessageError);
    } else {
        const std::size_t before = model->entries().size();
        // addListEntry works on a copy. Only an Added result is passed to the model, so a refused
        // name leaves the list untouched.
        std::vector<launcher::LauncherEntry> grown = model->entries();
        switch (launcher::addListEntry(grown, toUtf8(text), launcher::maxListEntries)) {
        case launcher::AddResult::Added:
            model->appendFrom(grown);
            break;
        case launcher::AddResult::Unstorable:
            platform::messageBox(this,
                                 QStringLiteral("\"%1\" kann nicht aufgenommen werden: Die "
                                                "Einstellungsdateien können nur Zeichen des "
                                                "Zeichensatzes Windows-1252 speichern.")
                                     .arg(text),
                                 kErrorTitle, platform::kMessageError);
            break;
        case launcher::AddResult::ListFull:
            platform::messageBox(this,
                                 QStringLiteral("\"%1\" kann nicht aufgenommen werden: Die "
                                                "Liste ist voll, sie fasst höchstens %2 "
                                                "Einträge.")
                                     .arg(text, QString::number(launcher::maxListEntries)),
                                 kErrorTitle, platform::kMessageError);
            break;
        default:
            break; // a duplicate or a standard folder name: refused silently
        }
        // The duplicate scan walks over every entry, so the entry that was
        // last before the addition ends up current.
        setCurrent(view, before > 0 ? std::optional<std::size_t>(before - 1) : std::nullopt);
    }
    // The box is cleared after refusals too, and focus returns to "ArmA starten".
    box->clear();
    command1_->setFocus();
}

void MainWindow::removeCurrent(CheckBoxList* view) {
    auto* model = view->model();
    const auto current = currentOf(view);
    // Without a current row nothing is removed.
    if (!current)
        return;
    // The model's answer, a row or none, becomes the new current row.
    setCurrent(view, model->remove(current));
}

void MainWindow::makeLastCurrent() {
    for (CheckBoxList* view : {list1_, list2_}) {
        const int count = view->count();
        // Empty lists are left without a current row.
        if (count > 0)
            setCurrent(view, static_cast<std::size_t>(count - 1));
    }
}

bool MainWindow::save() {
    const launcher::Status saved = launcher::saveSettings(settingsFolder_, settings_);
    if (!saved.ok()) {
        // stored_ is not updated on failure, so a later start still sees changed lists and tries
        // to save them again.
        showError(saved.error);
        return false;
    }
    stored_ = settings_;
    makeLastCurrent();
    return true;
}

void MainWindow::startGame() {
    // Lists as loaded need no save: the game starts without writing, so
    // write-protected settings files are no hindrance.
    const bool unchanged =
        settings_.parameters == stored_.parameters && settings_.modFolders == stored_.modFolders;
    // The start watches the game for its first second (a refusal is reported).
    platform::setHourglass(true);
    // Unchanged lists are only launched. Changed lists go through startGame, which may fail at its
    // Save step before any launch.
    launcher::StartOutcome outcome =
        unchanged ? launcher::launchGame(settingsFolder_, settings_, programStart_)
                  : launcher::startGame(settingsFolder_, settings_, programStart_);
    platform::setHourglass(false);
    // Fixed before the fallback below: true only when changed lists were saved, even if a later
    // step then failed.
    const bool saved = !unchanged && outcome.failedStep != launcher::StartStep::Save;
    // When saving fails the user decides. No returns with nothing started; Yes launches with the
    // lists as shown, and since `saved` is false, stored_ keeps the older state.
    if (outcome.failedStep == launcher::StartStep::Save) {
        const QString question =
            fromUtf8(outcome.error) +
            QStringLiteral("\r\n\r\nDas Spiel trotzdem mit den angezeigten Haken starten? Die "
                           "Änderungen an den Listen sind dann nicht gespeichert.");
        if (!platform::askYesNo(this, question, kErrorTitle))
            return;
        platform::setHourglass(true);
        outcome = launcher::launchGame(settingsFolder_, settings_, programStart_);
        platform::setHourglass(false);
    }
    // A successful start closes the main window and any open dialogs.
    if (outcome.ok()) {
        closeAllWindows();
        return;
    }
    // After a save that succeeded but a launch that failed, stored_ follows the files, so the next
    // start does not save again.
    if (saved) {
        stored_ = settings_;
        makeLastCurrent();
    }
    showError(outcome.error);
}

void MainWindow::findModFolders() {
    const std::size_t before = settings_.modFolders.size();
    std::vector<launcher::LauncherEntry> grown = settings_.modFolders;
    // The search works on a copy and may ask for the game's main folder through the browser. A
    // cancelled browser passes an empty text.
    const launcher::ModSearchOutcome outcome = launcher::findModFolders(grown, [this] {
        return toUtf8(
            browseForFolder(QStringLiteral("ArmA Hauptordner suchen."), QString(), this, false));
    });
    // The search appends without a limit; what a full list cannot take is
    // left out and named, so the files never hold more than they can read.
    QStringList overflow;
    // A list that is already longer than the limit is never cut; only new names beyond it are
    // dropped. Were the limit 50, a list of 48 that finds 5 names keeps 2 and names 3 as left out.
    const std::size_t keep = std::max(before, launcher::maxListEntries);
    while (grown.size() > keep) {
        // prepend keeps the dropped names in the order they were found.
        overflow.prepend(fromUtf8(grown.back().text));
        grown.pop_back();
    }
    // What was found is shown even when the search ends in an error. The overflow and skipped
    // names are then not reported.
    model2_->appendFrom(grown);
    if (!outcome.ok()) {
        showError(outcome.error);
        return;
    }
    if (!overflow.isEmpty()) {
        platform::messageBox(
            this,
            (overflow.size() == 1
                 ? QStringLiteral("Die Liste ist voll, sie fasst höchstens %1 Einträge. Dieser "
                                  "Name wurde nicht aufgenommen:\r\n")
                       .arg(launcher::maxListEntries)
                 : QStringLiteral("Die Liste ist voll, sie fasst höchstens %1 Einträge. Diese %2 "
                                  "Namen wurden nicht aufgenommen:\r\n")
                       .arg(launcher::maxListEntries)
                       .arg(overflow.size())) +
                overflow.join(QStringLiteral("\r\n")),
            kErrorTitle, platform::kMessageError);
    }
    // Skipped names are reported last, in a box of their own.
    if (!outcome.skipped.empty())
        showError(launcher::skippedNamesMessage(outcome.skipped));
}

namespace {

// The same filter serves both import and export.
const QString kPresetFilter = QStringLiteral("Presets des ArmA-3-Launchers (*.html *.htm)");

} // namespace

void MainWindow::importPreset() {
    FileChoice choice;
    choice.mode = FileChoice::Open;
    choice.title = QStringLiteral("Preset importieren");
    choice.filter = kPresetFilter;
    choice.owner = this;
    const QString file = chooseFile(choice);
    // An empty choice means the user cancelled.
    if (file.isEmpty())
        return;
    const launcher::Result<launcher::Preset> preset =
        launcher::readPreset(platform::pathFromUtf8(toUtf8(file)));
    if (!preset.ok()) {
        showError(preset.error);
        return;
    }
    // Workshop items are looked for in every Steam library; local mods in the
    // game's folder: the stored game path's folder, else ArmA 3 in Steam.
    const std::vector<launcher::SteamLibrary> libraries =
        launcher::findSteamLibraries(toUtf8(QDir::homePath()));
    // The game folder is the folder of the stored game path when that path is an existing file.
    // Otherwise it is the game folder of the first Steam library that has one, and it stays empty
    // when neither exists.
    std::string gameFolder;
    if (const auto path = launcher::readGamePath(settingsFolder_);
        path.ok() && !path.value.empty()) {
        // A game path that is a program with arguments (Steam's start line) names no folder.
        const QFileInfo game(fromUtf8(path.value));
        if (game.isFile())
            gameFolder = toUtf8(game.absolutePath());
    }
    for (const launcher::SteamLibrary& library : libraries)
        if (gameFolder.empty() && !library.armaFolder.empty())
            gameFolder = library.armaFolder;
    const launcher::PresetImport import = launcher::importPreset(
        preset.value, settings_.modFolders, launcher::workshopFolders(libraries), gameFolder);
    // A preset that ticks nothing would take every tick away: only when asked.
    const auto tickedNow =
        std::count_if(settings_.modFolders.begin(), settings_.modFolders.end(),
                      [](const launcher::LauncherEntry& entry) { return entry.marked; });
    // The question is asked only when the import would tick nothing while ticks exist now. With
    // nothing ticked now, the empty result is applied without asking.
    if (import.ticked == 0 && import.dlcsTicked == 0 && tickedNow > 0) {
        const QString question =
            QStringLiteral("Das Preset \u201E%1\u201C nennt keinen Mod, der hier angehakt werden "
                           "kann (es nennt %2).\r\n\r\n%3")
                .arg(fromUtf8(preset.value.name),
                     preset.value.mods.size() == 1
                         ? QStringLiteral("1 Mod")
                         : QStringLiteral("%1 Mods").arg(preset.value.mods.size()),
                     tickedNow == 1
                         ? QStringLiteral("Soll trotzdem der Haken der Modliste entfernt werden?")
                         : QStringLiteral("Sollen trotzdem alle %1 Haken der Modliste entfernt "
                                          "werden?")
                               .arg(tickedNow));
        if (!platform::askYesNo(this, question, QStringLiteral("Preset importieren")))
            return;
    }
    // The current row is cleared before the list is replaced, so no row index from the old list
    // remains.
    list2_->setCurrentRow(-1);
    model2_->replace(import.modFolders);
    // The result box becomes an error box when some of the preset's mods were not found.
    platform::messageBox(this, fromUtf8(launcher::presetImportMessage(preset.value, import)),
                         QStringLiteral("Preset importieren"),
                         import.missing.empty() ? platform::kMessageOk : platform::kMessageError);
}

void MainWindow::exportPreset() {
    // A preset needs at least one ticked mod, so the save dialog does not open without one.
    if (std::none_of(settings_.modFolders.begin(), settings_.modFolders.end(),
                     [](const launcher::LauncherEntry& entry) { return entry.marked; })) {
        showError("Es ist kein Modordner angehakt; ein Preset braucht mindestens einen Mod.");
        return;
    }
    FileChoice choice;
    choice.mode = FileChoice::Save;
    choice.title = QStringLiteral("Preset exportieren");
    choice.filter = kPresetFilter;
    choice.suggested = QDir::home().filePath(QStringLiteral("Preset.html"));
    choice.owner = this;
    QString file = chooseFile(choice);
    if (file.isEmpty())
        return;
    // The suffix is added only when there is none: "Preset" becomes "Preset.html", while
    // "my.preset" stays as it is.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".html");
    // completeBaseName drops only the last suffix, so "a.b.html" gives the preset name "a.b".
    const launcher::Preset preset =
        launcher::presetOfTicked(toUtf8(QFileInfo(file).completeBaseName()), settings_.modFolders);
    const launcher::Status written =
        launcher::writePreset(platform::pathFromUtf8(toUtf8(file)), preset);
    if (!written.ok())
        showError(written.error);
}

void MainWindow::showHelp() {
    const QString text = QStringLiteral(
        "Der Sarnhold bietet dem user die möglichkeit schnell und einfach ArmA mit "
        "verschiedenen Mods und Startparametern zu starten.\r\n"
        "Unter Programme / exit wird das Programm beendet.\r\n"
        "Unter Edit / ArmA.exe wird der Startpfad eingegeben.\r\n"
        "Modordner können durch Eingabe des Namen in die Liste aufgenommen werden, oder "
        "gelöscht werden.\r\n"
        "Weitere Produkte enthält einige links zu anderen Tools der Kelvoran Gruppe.");
    platform::messageBox(this, text, QStringLiteral("Hilfe"), platform::kMessageOk);
}

// Created once without a parent and kept as long as the main window. showDialog() rereads the game
// path file each time the dialog was closed.
void MainWindow::showGamePathDialog() {
    if (!gamePathDialog_)
        gamePathDialog_ = std::make_unique<GamePathDialog>(settingsFolder_);
    gamePathDialog_->showDialog();
}

void MainWindow::closeAllWindows() {
    // Only dialogs that were ever created are closed, and the main window last.
    if (gamePathDialog_)
        gamePathDialog_->close();
    if (serverJoinDialog_)
        serverJoinDialog_->close();
    close();
}

void MainWindow::showServerJoinDialog() {
    // Created once. The hooks let the dialog read the mod list from settings_, replace it through
    // model2_ and start the game through joinServer.
    if (!serverJoinDialog_) {
        ServerJoinHooks hooks;
        hooks.modList = [this] { return settings_.modFolders; };
        hooks.setModList = [this](const std::vector<launcher::LauncherEntry>& list) {
            list2_->setCurrentRow(-1);
            model2_->replace(list);
        };
        hooks.join = [this](const launcher::JoinTarget& target) { joinServer(target); };
        // The Steam libraries are searched again on every call, not cached.
        hooks.workshopFolders = [] {
            return launcher::workshopFolders(launcher::findSteamLibraries(toUtf8(QDir::homePath())));
        };
        // Mods named by folder lie in the game's folder: the stored game
        // path's folder, else ArmA 3 in Steam.
        hooks.gameFolder = [this] {
            if (const auto path = launcher::readGamePath(settingsFolder_);
                path.ok() && !path.value.empty()) {
                const QFileInfo game(fromUtf8(path.value));
                if (game.isFile())
                    return toUtf8(game.absolutePath());
            }
            for (const launcher::SteamLibrary& library :
                 launcher::findSteamLibraries(toUtf8(QDir::homePath())))
                if (!library.armaFolder.empty())
                    return library.armaFolder;
            return std::string();
        };
        serverJoinDialog_ = std::make_unique<ServerJoinDialog>(settingsFolder_, std::move(hooks));
    }
    serverJoinDialog_->show();
    serverJoinDialog_->raise();
    serverJoinDialog_->activateWindow();
}

void MainWindow::joinServer(const launcher::JoinTarget& target) {
    // The same change test as in startGame. Only changed lists are saved, and stored_ follows only
    // a successful save.
    const bool unchanged =
        settings_.parameters == stored_.parameters && settings_.modFolders == stored_.modFolders;
    if (!unchanged) {
        // The lists are stored as "ArmA starten" stores them; the join
        // arguments are for this start only and never reach the files.
        const launcher::Status saved = launcher::saveSettings(settingsFolder_, settings_);
        if (!saved.ok()) {
            const QString question =
                QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.\r\n") +
                fromUtf8(saved.error) +
                QStringLiteral("\r\n\r\nDem Server trotzdem mit den angezeigten Haken "
                               "beitreten? Die Änderungen an den Listen sind dann nicht "
                               "gespeichert.");
            // No returns without joining. Yes joins with the lists as shown, and stored_ keeps the
            // older state.
            if (!platform::askYesNo(this, question, kErrorTitle))
                return;
        } else {
            stored_ = settings_;
            makeLastCurrent();
        }
    }
    const launcher::StartOutcome outcome = launcher::launchGame(
        settingsFolder_, launcher::withJoinArguments(settings_, target), programStart_);
    if (outcome.ok()) {
        closeAllWindows();
        return;
    }
    // The error text is passed through withoutPassword together with the target before it is
    // shown.
    showError(launcher::withoutPassword(outcome.error, target));
}

QString MainWindow::startCommandPreview() const {
    const auto path = launcher::readGamePath(settingsFolder_);
    // A read error becomes the tooltip text itself.
    if (!path.ok())
        return fromUtf8(path.error);
    // Blanks alone are no path: a start refuses them, so nothing would run.
    if (path.value.find_first_not_of(" \t") == std::string::npos)
        return QStringLiteral("Kein Pfad zur ArmA.exe eingetragen (Edit / ArmA.exe).");
    // Built from the current lists, which may differ from the saved files.
    return fromUtf8(
        launcher::gameCommandLine(path.value, settings_.parameters, settings_.modFolders));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == command1_ && event->type() == QEvent::ToolTip) {
        // Built at the moment it is shown, so it always names what a start would run.
        command1_->setToolTip(startCommandPreview());
        // Returning false lets the ToolTip event go on, so Qt shows the tooltip that was just set.
        return false;
    }
    if ((watched == text1_ || watched == text2_) && event->type() == QEvent::ShortcutOverride) {
        // The menu's shortcuts win over the text boxes' own keys (Ctrl+C opens
        // the clan page, Ctrl+A the game path dialog).
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* action : shortcutActions_) {
            if (action->shortcut() == pressed) {
                // The event stays unaccepted and is filtered away from the text box. The box
                // therefore cannot claim the key, and Qt dispatches it as the menu shortcut.
                event->ignore();
                return true;
            }
        }
    }
    // All other events go to QMainWindow's own filter.
    return QMainWindow::eventFilter(watched, event);
}

} // namespace sarnhold
