// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/window/MainWindow.h"

#include "builder/core/AmmunitionMatcher.h"
#include "builder/core/Catalogue.h"
#include "builder/core/Description.h"
#include "builder/core/Mission.h"
#include "builder/window/AskUser.h"
#include "builder/window/ClickLabel.h"
#include "builder/window/DropDownAccessible.h"
#include "builder/window/MissionCheckDialog.h"
#include "builder/window/MissionFolder.h"
#include "builder/window/StackedLabel.h"
#include "builder/window/TabControl.h"
#include "builder/window/ValueLists.h"
#include "builder/window/WebAddresses.h"
#include "builder/window/chooseMissionKind.h"
#include "builder/window/internet.h"
#include "platform/system/FileRead.h"
#include "platform/system/Windows1252.h"
#include "platform/window/Desktop.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QStringListModel>

#include <filesystem>
#include <limits>
#include <map>
#include <system_error>

namespace vellmark {
namespace {

using builder::DropDownField;
using builder::MissionKind;
using builder::MissionSettings;
using platform::px;

// Size of the client area in design pixels, before px() scales it. The tab control stands 8 pixels
// in on each side: 817 = 833 - 2 * 8 and 633 = 649 - 2 * 8. Both heights also grow by any extra
// rows of tabs.
constexpr int kClientWidth = 833;
constexpr int kClientHeight = 649;
// The stacked drop-downs of the "&Settings" tab stand this far apart, enough
// for their 21 pixels of height and a small gap.
constexpr int kStackDistance = 24;

// The client area: paints the window's background colour, of which the margin
// around the tab control shows. Painted rather than set in the palette, which
// every control on the tabs would inherit.
class ClientArea : public QWidget {
  public:
    using QWidget::QWidget;

    // Set through setBackgroundColour. While it is invalid, as a default-constructed QColor is,
    // the palette's window colour is painted instead.
    QColor colour;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), colour.isValid() ? colour : palette().color(QPalette::Window));
    }
};

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Uses the view's size, so the bytes need not end in a zero.
QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Joins with CR LF and adds no line end after the last line: {"a", "b"} gives "a\r\nb".
QString joinLines(std::initializer_list<const char*> lines) {
    QStringList joined;
    for (const char* line : lines) {
        joined.append(text(line));
    }
    return joined.join(QStringLiteral("\r\n"));
}

// Label fonts of the tabs.
QFont headingFont() {
    return platform::sansSerif(24, true, true);
}
QFont labelFont() {
    return platform::sansSerif(12, true);
}
QFont smallFont() {
    return platform::sansSerif(9.75, true);
}

// The drop-downs 1 to 10 and the record fields they show.
struct DropDownBinding {
    // number is the drop-down's index in combos_ and its "ComboN" name, field chooses the value
    // list that fills it, and member is the settings string its text goes into. The table is not
    // in numeric order (3 precedes 2). Every loop over it looks up by number, so the order has no
    // effect.
    int number;
    DropDownField field;
    std::string MissionSettings::*member;
};
constexpr DropDownBinding kDropDowns[] = {
    {1, DropDownField::Respawn, &MissionSettings::respawn},
    {3, DropDownField::RespawnDelay, &MissionSettings::respawnDelay},
    {2, DropDownField::RespawnVehicle, &MissionSettings::respawnVehicle},
    {4, DropDownField::RespawnVehicleDelay, &MissionSettings::respawnVehicleDelay},
    {5, DropDownField::MinScore, &MissionSettings::minScore},
    {6, DropDownField::AvgScore, &MissionSettings::avgScore},
    {7, DropDownField::MaxScore, &MissionSettings::maxScore},
    {8, DropDownField::MinPlayers, &MissionSettings::minPlayers},
    {9, DropDownField::MaxPlayers, &MissionSettings::maxPlayers},
    {10, DropDownField::GameType, &MissionSettings::gameType},
};

// The weapon count drop-downs are numbered from Combo11 and the magazine ones from Combo53. The
// kWeaponRows weapon numbers must end before 53, or the two ranges would share slots of combos_.
constexpr int kFirstWeaponCombo = 11;
constexpr int kFirstMagazineCombo = 53;

// The check boxes and the flags they show.
constexpr bool MissionSettings::*kCheckBoxes[] = {
    nullptr,
    &MissionSettings::disabledAI,        // Check1
    &MissionSettings::showCompass,       // Check2
    &MissionSettings::showGPS,           // Check3
    &MissionSettings::showWatch,         // Check4
    &MissionSettings::showRadio,         // Check5
    &MissionSettings::showMap,           // Check6
    &MissionSettings::showNotePad,       // Check7
    &MissionSettings::showDeBriefing,    // Check8
    &MissionSettings::onLoadMissionTime, // Check9
    &MissionSettings::onLoadIntroTime,   // Check10
};

// adjustSize after the caption makes the label as large as its text; callers then only move it.
QLabel* makeLabel(QWidget* page, const QString& name, const QString& caption, const QFont& font) {
    auto* label = new QLabel(page);
    label->setObjectName(name);
    label->setFont(font);
    platform::setCaption(label, caption);
    label->adjustSize();
    return label;
}

// Makes `label` the label of `control`: a screen reader reads it as the
// control's name (labelled-by), and a click on an access key moves there.
void labelBy(QWidget* page, const QString& label, QWidget* control) {
    // Searches only the page's direct children. If no label has that name, nothing is linked and
    // nothing is reported.
    if (auto* found = page->findChild<QLabel*>(label, Qt::FindDirectChildrenOnly)) {
        found->setBuddy(control);
    }
}

// Named "CheckN": followControls and showSettings find the box by that name, so each number may be
// used only once in the window. Check1 is on the Respawn tab, Check2 to Check8 on the equipment
// tab, and Check9 and Check10 on the Settings tab.
QCheckBox* makeCheckBox(QWidget* page, int number, const QString& accessibleName) {
    auto* box = new QCheckBox(page);
    box->setObjectName(QStringLiteral("Check%1").arg(number));
    box->setFixedSize(px(17), px(17));
    // The tick box fills the control; the styles would draw it 13 or 14
    // pixels wide.
    box->setStyleSheet(
        QStringLiteral("QCheckBox::indicator { width: %1px; height: %1px; }").arg(px(17)));
    box->setAccessibleName(accessibleName);
    return box;
}

// The object name ("Text1", "Text2") is how followControls and showSettings find the box later.
QLineEdit* makeTextBox(QWidget* page, const char* name, const char* startText,
                       const QString& accessibleName) {
    auto* box = new QLineEdit(page);
    box->setObjectName(QString::fromLatin1(name));
    box->setFixedSize(px(137), px(19));
    // The loading texts have no length limit; Qt would cut them at 32767.
    box->setMaxLength(std::numeric_limits<int>::max());
    box->setText(text(startText));
    box->setAccessibleName(accessibleName);
    return box;
}

QString missionKindStatusUnset() {
    return joinLines({"Missionsart nicht bestimmt", "Bitte zuerst Missions Typ wählen."});
}

// The three status labels are named from "Label31" with the index 0, 1 and 2; they stand on the
// Respawn, equipment and Settings tabs. Each starts with the message for a mission kind not yet
// chosen.
QLabel* makeStatusLabel(QWidget* page, int index) {
    auto* label = new QLabel(page);
    label->setObjectName(platform::arrayName("Label31", index));
    label->setFont(platform::sansSerif(13.5, true, true));
    label->setFixedSize(px(713), px(73));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    platform::setCaption(label, missionKindStatusUnset());
    return label;
}

// Help text shared by the unit and vehicle respawn-type labels. `first` says which of the two it
// is about, and the list of respawn types 0 to 5 follows it.
QString respawnTypeLines(const char* first) {
    return joinLines({first, "0 kein Respawn.", "1 Respawn als Möwe.", "2 Respawn am Todesplatz.",
                      "3 Respawn an einem gesetzten Marker.",
                      "4 Respawn in der Gruppe, wenn eine als spielbar gekennzeichnete",
                      "   Einheit vorhanden ist.",
                      "5 Respawn in einer freien Einheit der selben Seite, wenn eine weitere",
                      "   Einheit als spielbar gekennzeichnet ist."});
}

QString respawnDelayLines() {
    return joinLines({"Hier wird die Zeit bis zum Respawn vereinbart.",
                      "Der Zeitwert wird in Sekunden eingegeben."});
}

} // namespace

// The order of steps matters. The tabs are built first, because fillDropDowns and followControls
// reach the drop-downs through combos_ and find the check boxes and text boxes by name.
// hideForUnsetMissionKind then puts the window in its state for no mission kind, before the first
// tab is shown.
MainWindow::MainWindow(DropDowns fill) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Vellmark v 1.4"));
    setFont(platform::sansSerif());

    client_ = new ClientArea(this);
    client_->setObjectName(QStringLiteral("Form1Client"));
    setCentralWidget(client_);

    tabs_ = new TabControl(client_);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    static constexpr const char* kTabCaptions[] = {"&Missions Typ", "&Waffen",     "&Munition",
                                                   "&Settings",     "&Ausrüstung", "&Respawn"};
    QWidget* pages[6];
    for (int i = 0; i < 6; ++i) {
        pages[i] = new QWidget;
        pages[i]->setObjectName(QStringLiteral("SSTab1Page%1").arg(i));
        tabs_->addTab(pages[i], text(kTabCaptions[i]));
    }
    // The rows of tabs take the height their captions need, in place of the
    // one row of 35 pixels the places are measured with; the pages keep
    // their size and content, the window grows or shrinks by the difference.
    const int moreRows = tabs_->rowsBeyondPlaced();
    client_->setFixedSize(px(kClientWidth), px(kClientHeight) + moreRows);
    tabs_->setGeometry(px(8), px(8), px(817), px(633) + moreRows);

    buildMissionTypeTab(pages[0]);
    buildWeaponsTab(pages[1]);
    buildMagazinesTab(pages[2]);
    buildSettingsTab(pages[3]);
    buildEquipmentTab(pages[4]);
    buildRespawnTab(pages[5]);
    buildMenus();
    fillDropDowns(fill);
    followControls();

    hideForUnsetMissionKind(*this);
    tabs_->setCurrentIndex(0);
    // With SetFixedSize the window takes the size its content asks for, and the user cannot resize
    // it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

MainWindow::~MainWindow() = default;

// Every control is placed through this. It scales the design coordinates with px() and turns them
// into coordinates on a page of the tab control.
QPoint MainWindow::onTab(int x, int y) const {
    return tabs_->onPage(px(x), px(y));
}

// Number 0, negative numbers and numbers past the end of combos_ give nullptr instead of indexing
// out of bounds.
QComboBox* MainWindow::combo(int number) const {
    return number > 0 && number < static_cast<int>(combos_.size()) ? combos_[number] : nullptr;
}

QComboBox* MainWindow::addDropDown(QWidget* page, int number, int x, int y, int width,
                                   const QString& accessibleName) {
    auto* box = new QComboBox(page);
    // Before anything asks for its accessibility interface.
    dropDownAccessible::nameByLabel(box);
    box->setObjectName(QStringLiteral("Combo%1").arg(number));
    box->setEditable(true);
    // A typed text stays in the edit field; the offered entries never change.
    box->setInsertPolicy(QComboBox::NoInsert);
    // Nothing is completed while typing: "S" stays "S" and does not become
    // "SC". Without a completer Enter also takes an entry only when it
    // matches letter for letter, so "coop" never turns into "Coop".
    box->setCompleter(nullptr);
    // The size is fixed, so the drop-down need not measure all its entries.
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(3);
    box->setGeometry(QRect(onTab(x, y), QSize(px(width), px(21))));
    box->setAccessibleName(accessibleName);
    // The edit field inside, where a screen reader may land while typing.
    box->lineEdit()->setAccessibleName(accessibleName);
    // Indexes combos_ without a bounds check, so `number` must lie within it.
    combos_[number] = box;
    return box;
}

void MainWindow::buildMissionTypeTab(QWidget* page) {
    auto button = [&](const char* name, QString caption, int x, int y, int w, int h,
                      const QFont& font) {
        auto* b = new QPushButton(page);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(font);
        platform::setCaption(b, caption);
        b->setGeometry(QRect(onTab(x, y), QSize(px(w), px(h))));
        return b;
    };
    const QFont big = platform::sansSerif(24, true, true);
    // Command4 and Command5 get the same geometry and lie on top of each other. writeButtons_
    // keeps both, so showTargetFile can set the target path as the tooltip of each.
    auto* single =
        button("Command2", joinLines({"Singelplayer", "Mission"}), 136, 64, 249, 313, big);
    auto* multi = button("Command3", joinLines({"Multiplayer", "Mission"}), 424, 64, 249, 313, big);
    auto* writeMulti =
        button("Command4", joinLines({"Multiplayer Missionsdescription.ext", "erzeugen"}), 280, 432,
               249, 81, font());
    auto* writeSingle =
        button("Command5", joinLines({"Singelplayer Missionsdescription.ext", "erzeugen"}), 280,
               432, 249, 81, font());
    connect(single, &QPushButton::clicked, this,
            [this] { missionKindClicked(MissionKind::Singleplayer); });
    connect(multi, &QPushButton::clicked, this,
            [this] { missionKindClicked(MissionKind::Multiplayer); });
    connect(writeMulti, &QPushButton::clicked, this,
            [this] { writeDescription(MissionKind::Multiplayer); });
    connect(writeSingle, &QPushButton::clicked, this,
            [this] { writeDescription(MissionKind::Singleplayer); });
    writeButtons_ = {writeMulti, writeSingle};
    // Called once here, so both write buttons carry the target path before any write or folder
    // change.
    showTargetFile();
}

namespace {

// A template over the array sizes, so one function serves both the weapon and the magazine
// catalogues. A heading with a negative controlIndex keeps its plain name; otherwise the name is
// built from the name and the index. Row labels are named from rowLabel and the row index. The tab
// builders rely on these names when they pass the label to labelBy for each row's drop-down.
template <std::size_t Rows, std::size_t Headings>
void addCatalogueLabels(QWidget* page, const std::array<builder::CatalogueEntry, Rows>& rows,
                        const std::array<builder::CategoryHeading, Headings>& headings,
                        const char* rowLabel, const std::function<QPoint(int, int)>& onTab) {
    for (const builder::CategoryHeading& heading : headings) {
        // Built from data and size, because controlName need not end in a zero. QByteArray keeps
        // its own copy zero-terminated, which constData then hands to arrayName.
        const QByteArray name(heading.controlName.data(),
                              static_cast<qsizetype>(heading.controlName.size()));
        const QString objectName =
            heading.controlIndex < 0 ? QString::fromLatin1(name)
                                     : platform::arrayName(name.constData(), heading.controlIndex);
        QLabel* label = makeLabel(page, objectName, text(heading.text),
                                  platform::sansSerif(heading.pointSize, true, heading.italic));
        label->move(onTab(heading.at.x, heading.at.y));
    }
    for (std::size_t i = 0; i < Rows; ++i) {
        QLabel* label = makeLabel(page, platform::arrayName(rowLabel, static_cast<int>(i)),
                                  text(rows[i].className), platform::sansSerif(8.25, true));
        label->move(onTab(rows[i].labelAt.x, rows[i].labelAt.y));
    }
}

} // namespace

void MainWindow::buildWeaponsTab(QWidget* page) {
    // onTab is a member function, so a lambda wraps it for the std::function parameter.
    const auto at = [this](int x, int y) { return onTab(x, y); };
    addCatalogueLabels(page, builder::catalogueWeapons, builder::catalogueWeaponHeadings, "Label27",
                       at);
    for (std::size_t i = 0; i < builder::kWeaponRows; ++i) {
        const builder::CatalogueEntry& row = builder::catalogueWeapons[i];
        QComboBox* box =
            addDropDown(page, kFirstWeaponCombo + static_cast<int>(i), row.dropDownAt.x,
                        row.dropDownAt.y, builder::kCountDropDownWidth, text(row.className).trimmed());
        labelBy(page, platform::arrayName("Label27", static_cast<int>(i)), box);
    }
}

void MainWindow::buildMagazinesTab(QWidget* page) {
    const auto at = [this](int x, int y) { return onTab(x, y); };
    addCatalogueLabels(page, builder::catalogueMagazines, builder::catalogueMagazineHeadings,
                       "Label29", at);
    for (std::size_t j = 0; j < builder::kMagazineRows; ++j) {
        const builder::CatalogueEntry& row = builder::catalogueMagazines[j];
        // Combo75 would reach one pixel into the "Pistolen" heading of the
        // next column; one pixel to the left it stands clear of it.
        const int x = row.countSelector == "Combo75" ? row.dropDownAt.x - 1 : row.dropDownAt.x;
        QComboBox* box = addDropDown(page, kFirstMagazineCombo + static_cast<int>(j), x,
                                     row.dropDownAt.y, builder::kCountDropDownWidth,
                                     text(row.className).trimmed());
        labelBy(page, platform::arrayName("Label29", static_cast<int>(j)), box);
    }
    // Command1 runs matchAmmunitionClicked, which rewrites the magazine counts shown on this tab.
    auto* match = new QPushButton(page);
    match->setObjectName(QStringLiteral("Command1"));
    platform::setCaption(match, joinLines({"Muniton an Waffen", "anpassen"}));
    match->setGeometry(QRect(onTab(672, 584), QSize(px(105), px(33))));
    connect(match, &QPushButton::clicked, this, &MainWindow::matchAmmunitionClicked);
}

void MainWindow::buildSettingsTab(QWidget* page) {
    auto label = [&](const char* name, QString caption, const QFont& font, int x, int y) {
        QLabel* l = makeLabel(page, QString::fromLatin1(name), caption, font);
        l->move(onTab(x, y));
        return l;
    };
    // The StackedLabel gets the same distance, scaled, as the drop-downs stacked beside it. That
    // way "Min", "Mittel" and "Max" line up with Combo5, Combo6 and Combo7.
    auto stacked = [&](const char* name, QString caption, int x, int y) {
        auto* l = new StackedLabel(px(kStackDistance), page);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(smallFont());
        platform::setCaption(l, caption);
        l->adjustSize();
        l->move(onTab(x, y));
        return l;
    };
    label("Label15", text("Settings Missionsstart"), headingFont(), 168, 64);
    label("Label16", text("Punkte"), labelFont(), 200, 128);
    label("Label17", text("für die Bewertung"), smallFont(), 200, 152);
    stacked("Label25", joinLines({"Min", "Mittel", "Max"}), 368, 128);
    // Only the first drop-down of a stack gets the row's label as its buddy; the ones below it are
    // named by their accessible names alone.
    labelBy(page, QStringLiteral("Label16"), addDropDown(page, 5, 432, 128, 57, text("Punkte Min")));
    addDropDown(page, 6, 432, 128 + kStackDistance, 57, text("Punkte Mittel"));
    addDropDown(page, 7, 432, 128 + 2 * kStackDistance, 57, text("Punkte Max"));
    label("Label18", text("Beschreibung"), labelFont(), 200, 224);
    label("Label19", text("Typ der Mission"), smallFont(), 200, 248);
    labelBy(page, QStringLiteral("Label18"),
            addDropDown(page, 10, 432, 224, 57, text("Beschreibung")));
    label("Label20", text("Sielerzahl"), labelFont(), 200, 296);
    stacked("Label26", joinLines({"Min", "Max"}), 368, 296);
    labelBy(page, QStringLiteral("Label20"),
            addDropDown(page, 8, 432, 296, 57, text("Sielerzahl Min")));
    addDropDown(page, 9, 432, 296 + kStackDistance, 57, text("Sielerzahl Max"));

    label("Label21", text("Missions Text"), labelFont(), 200, 368);
    QLineEdit* missionText =
        makeTextBox(page, "Text1", "Mission Fallschirmspringer", text("Missions Text"));
    missionText->move(onTab(328, 368));
    labelBy(page, QStringLiteral("Label21"), missionText);
    label("Label22", text("Zeit Anzeige"), labelFont(), 200, 392);
    QCheckBox* missionTime = makeCheckBox(page, 9, text("Zeit Anzeige"));
    // Both time check boxes are named "Zeit Anzeige", so each carries, as its description, the
    // text it belongs to.
    missionTime->setAccessibleDescription(text("Missions Text"));
    missionTime->move(onTab(328, 392));
    labelBy(page, QStringLiteral("Label22"), missionTime);
    label("Label23", text("Intro Text"), labelFont(), 200, 432);
    QLineEdit* introText =
        makeTextBox(page, "Text2", "Intro Fallschirmspringer", text("Intro Text"));
    introText->move(onTab(368, 432));
    labelBy(page, QStringLiteral("Label23"), introText);
    label("Label24", text("Zeit Anzeige"), labelFont(), 200, 456);
    QCheckBox* introTime = makeCheckBox(page, 10, text("Zeit Anzeige"));
    introTime->setAccessibleDescription(text("Intro Text"));
    introTime->move(onTab(368, 456));
    labelBy(page, QStringLiteral("Label24"), introTime);

    makeStatusLabel(page, 2)->move(onTab(56, 520));
}

void MainWindow::buildEquipmentTab(QWidget* page) {
    makeLabel(page, QStringLiteral("Label7"), text("Ausrüstung für die Spieler"), headingFont())
        ->move(onTab(200, 64));
    static constexpr const char* kItems[] = {"Compass", "GPS",     "Watch",     "Radio",
                                             "Map",     "NotePad", "DeBriefing"};
    // Labels Label8 to Label14 and check boxes Check2 to Check8 follow the order of kItems, 56
    // pixels apart from y 136. For k = 6 that gives y 472, Label14 and Check8 (DeBriefing). kItems
    // must stay in the order of Check2 to Check8 in kCheckBoxes, or the boxes would set the wrong
    // flags.
    for (int k = 0; k < 7; ++k) {
        const int y = 136 + 56 * k;
        makeLabel(page, QStringLiteral("Label%1").arg(8 + k), text(kItems[k]), labelFont())
            ->move(onTab(264, y));
        QCheckBox* box = makeCheckBox(page, 2 + k, text(kItems[k]));
        box->move(onTab(392, y));
        labelBy(page, QStringLiteral("Label%1").arg(8 + k), box);
    }
    makeStatusLabel(page, 1)->move(onTab(40, 528));
}

void MainWindow::buildRespawnTab(QWidget* page) {
    makeLabel(page, QStringLiteral("Label1"), text("Respawn"), headingFont())->move(onTab(312, 56));
    // `label` is the ClickLabel's number, and showHelp also chooses its text by it; `combo` is the
    // drop-down's number.
    struct Row {
        int label;
        const char* caption;
        int combo; // 0: the check box
    };
    static constexpr Row kRows[] = {
        {2, "Respawn Unit Typ", 1},     {3, "Respawndelay Unit", 3}, {4, "Respawn Vehicle Typ", 2},
        {5, "Respawndelay Vehicle", 4}, {6, "disabled AI", 0},
    };
    // Rows stand 72 pixels apart from y 136, so the fifth row (disabled AI) is at 424.
    int y = 136;
    for (const Row& row : kRows) {
        auto* label = new ClickLabel(page);
        label->setObjectName(QStringLiteral("Label%1").arg(row.label));
        label->setFont(labelFont());
        platform::setCaption(label, text(row.caption));
        label->adjustSize();
        label->move(onTab(208, y));
        // The label number is captured by value. showHelp gives the "disabled AI" text for any
        // number other than 2 to 5.
        connect(label, &ClickLabel::clicked, this, [this, n = row.label] { showHelp(n); });
        if (row.combo > 0) {
            // The drop-down takes the row's caption as its accessible name, and the clickable
            // label becomes its buddy.
            label->setBuddy(addDropDown(page, row.combo, 432, y, 65, text(row.caption)));
        } else {
            QCheckBox* box = makeCheckBox(page, 1, text(row.caption));
            box->move(onTab(432, y));
            label->setBuddy(box);
        }
        y += 72;
    }
    makeStatusLabel(page, 0)->move(onTab(48, 496));
}

void MainWindow::buildMenus() {
    // Menus are windows of their own and do not take the window's font.
    menuBar()->setFont(font());
    QMenu* mainMenu = menuBar()->addMenu(text("Programm"));
    mainMenu->setObjectName(QStringLiteral("main"));
    mainMenu->setFont(font());
    // This action is not among those added to the window below and has no shortcut, so only the
    // menu reaches it.
    QAction* open = mainMenu->addAction(text("description.ext &öffnen..."));
    open->setObjectName(QStringLiteral("openDescription"));
    QAction* folder = mainMenu->addAction(text("Missions&ordner wählen..."));
    folder->setObjectName(QStringLiteral("chooseFolder"));
    folder->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    QAction* check = mainMenu->addAction(text("Mission &prüfen..."));
    check->setObjectName(QStringLiteral("checkMission"));
    check->setShortcut(QKeySequence(Qt::Key_F7));
    mainMenu->addSeparator();
    QAction* info = mainMenu->addAction(text("&Info"));
    info->setObjectName(QStringLiteral("info"));
    info->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    QAction* exit = mainMenu->addAction(text("Beenden"));
    exit->setObjectName(QStringLiteral("exit"));
    exit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));

    QMenu* editMenu = menuBar()->addMenu(text("&Edit"));
    editMenu->setObjectName(QStringLiteral("edit"));
    editMenu->setFont(font());
    QAction* help = editMenu->addAction(text("&Hilfe online"));
    help->setObjectName(QStringLiteral("help"));
    help->setShortcut(QKeySequence(Qt::Key_F1));

    // Also on the window itself, so the shortcuts work wherever the focus is.
    addActions({folder, check, info, exit, help});
    connect(folder, &QAction::triggered, this, &MainWindow::chooseMissionFolder);
    connect(open, &QAction::triggered, this, &MainWindow::openDescriptionClicked);
    // The lambda drops the signal's checked flag and calls checkMission as a plain menu command.
    connect(check, &QAction::triggered, this, [this] { checkMission(); });
    connect(info, &QAction::triggered, this, &MainWindow::showInfo);
    connect(exit, &QAction::triggered, this, &MainWindow::close);
    connect(help, &QAction::triggered, this,
            [this] {
                // An empty address means there is no help page to open, which is reported to the
                // user instead.
                const QString address = helpAddress();
                if (address.isEmpty()) {
                    platform::reportMissingHelpPage(this, QString::fromLatin1(kProgram));
                } else {
                    internet::openWebPage(this, address);
                }
            });
}

// Empty leaves every drop-down without entries. EachList fills each one through ValueLists::fill.
// OwnListModel gives each its own model, owned by the box. SharedModel gives drop-downs with equal
// entries one model owned by the window, so the 85 count drop-downs need only as many models as
// there are different lists.
void MainWindow::fillDropDowns(DropDowns fill) {
    if (fill == DropDowns::Empty) {
        return;
    }
    auto entriesOf = [](const builder::ValueList& list) {
        QStringList entries;
        entries.reserve(static_cast<qsizetype>(list.entries.size()));
        for (const std::string& entry : list.entries) {
            entries.append(QString::fromStdString(entry));
        }
        return entries;
    };
    // Drop-downs with equal entries share one model, when they share.
    std::map<QStringList, QStringListModel*> shared;
    auto fillOne = [&](QComboBox* box, const QStringList& entries, int startIndex) {
        switch (fill) {
        case DropDowns::EachList:
            ValueLists::fill(box, entries, startIndex);
            break;
        case DropDowns::OwnListModel:
            ValueLists::showModel(box, new QStringListModel(entries, box), startIndex);
            break;
        case DropDowns::SharedModel: {
            // operator[] inserts a null pointer the first time a list is seen, so the first
            // drop-down creates the model and later ones reuse it. The window is its parent
            // because several boxes show it.
            QStringListModel*& model = shared[entries];
            if (!model) {
                model = new QStringListModel(entries, this);
            }
            ValueLists::showModel(box, model, startIndex);
            break;
        }
        case DropDowns::Empty:
            break;
        }
    };
    for (const DropDownBinding& binding : kDropDowns) {
        const builder::ValueList list = builder::valueList(binding.field);
        // Each of the ten bound drop-downs asks for its own list and start index.
        fillOne(combos_[binding.number], entriesOf(list), list.startIndex);
    }
    // The count lists are asked for once; their 85 drop-downs take the same
    // entries.
    const builder::ValueList magazines = builder::valueList(DropDownField::MagazineCount);
    const QStringList magazineEntries = entriesOf(magazines);
    for (std::size_t j = 0; j < builder::kMagazineRows; ++j) {
        fillOne(combos_[kFirstMagazineCombo + static_cast<int>(j)], magazineEntries,
                magazines.startIndex);
    }
    const builder::ValueList weapons = builder::valueList(DropDownField::WeaponCount);
    const QStringList weaponEntries = entriesOf(weapons);
    for (std::size_t i = 0; i < builder::kWeaponRows; ++i) {
        fillOne(combos_[kFirstWeaponCombo + static_cast<int>(i)], weaponEntries,
                weapons.startIndex);
    }
}

// editTextChanged also fires when showText sets the edit text, so a loaded or matched value
// reaches settings_ by the same route as a typed one.
void MainWindow::followControls() {
    // The record follows every edit at once, so the core always sees what the
    // controls show.
    for (const DropDownBinding& binding : kDropDowns) {
        // Each connection captures a pointer to one string in settings_, not a copy, so the
        // handler writes into the window's record itself.
        std::string* field = &(settings_.*binding.member);
        connect(combos_[binding.number], &QComboBox::editTextChanged, this,
                [field](const QString& value) { *field = value.toStdString(); });
    }
    for (std::size_t i = 0; i < builder::kWeaponRows; ++i) {
        std::string* field = &settings_.weaponCounts[i];
        connect(combos_[kFirstWeaponCombo + static_cast<int>(i)], &QComboBox::editTextChanged, this,
                [field](const QString& value) { *field = value.toStdString(); });
    }
    for (std::size_t j = 0; j < builder::kMagazineRows; ++j) {
        std::string* field = &settings_.magazineCounts[j];
        connect(combos_[kFirstMagazineCombo + static_cast<int>(j)], &QComboBox::editTextChanged,
                this, [field](const QString& value) { *field = value.toStdString(); });
    }
    // Check1 to Check10 map to their flags through kCheckBoxes; its entry 0 is null and never
    // read.
    for (int n = 1; n <= 10; ++n) {
        bool* flag = &(settings_.*kCheckBoxes[n]);
        auto* box = findChild<QCheckBox*>(QStringLiteral("Check%1").arg(n));
        connect(box, &QCheckBox::toggled, this, [flag](bool on) { *flag = on; });
    }
    connect(findChild<QLineEdit*>(QStringLiteral("Text1")), &QLineEdit::textChanged, this,
            [this](const QString& value) { settings_.onLoadMission = value.toStdString(); });
    connect(findChild<QLineEdit*>(QStringLiteral("Text2")), &QLineEdit::textChanged, this,
            [this](const QString& value) { settings_.onLoadIntro = value.toStdString(); });
}

// client_ is always the ClientArea the constructor made, so the cast holds.
QColor MainWindow::backgroundColour() const {
    return static_cast<const ClientArea*>(client_)->colour;
}

void MainWindow::setBackgroundColour(const QColor& colour) {
    static_cast<ClientArea*>(client_)->colour = colour;
    client_->update();
}

// Selects an entry only when it matches exactly and in the same letter case, so "coop" never
// selects "Coop".
void MainWindow::showText(QComboBox* dropDown, const QString& value) {
    const int index = dropDown->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        dropDown->setCurrentIndex(index);
    }
    // Also where the entry was selected already but a typed text is showing.
    dropDown->setEditText(value);
}

// matchAmmunition works on a copy. On an error only the message appears, and neither the controls
// nor settings_ change.
void MainWindow::matchAmmunitionClicked() {
    // Matched on a copy: a rejected input leaves every count as it was.
    MissionSettings matched = settings_;
    const builder::Status status = builder::matchAmmunition(matched);
    if (!status.ok()) {
        platform::messageBox(this, text(status.error().message), text("Fehler"),
                             platform::kMessageError);
        return;
    }
    // The drop-downs are updated first, and through editTextChanged they write the counts into
    // settings_. The assignment that follows also covers a drop-down whose text was already the
    // same and so sent no signal.
    for (std::size_t j = 0; j < builder::kMagazineRows; ++j) {
        showText(combos_[kFirstMagazineCombo + static_cast<int>(j)],
                 text(matched.magazineCounts[j]));
    }
    settings_.magazineCounts = matched.magazineCounts;
}

void MainWindow::writeDescription(MissionKind kind) {
    // Before the first write the user picks a mission folder. A cancelled or refused choice aborts
    // the write, and the question stays pending for the next one.
    if (askForFolder_) {
        if (!chooseMissionFolder()) {
            return; // no mission folder chosen: nothing goes into the home folder
        }
        // The folder the user chose is the mission folder, even where the
        // program was started (Documents, chosen on purpose).
        askForFolder_ = false;
    }
    std::error_code failed;
    // The write goes into the process's current directory. The error_code overload reports a
    // failure through `failed` instead of throwing.
    const std::filesystem::path folder = std::filesystem::current_path(failed);
    if (failed) {
        platform::messageBox(this,
                             text("Der Arbeitsordner ist nicht erreichbar.\r\n"
                                  "description.ext wurde nicht geschrieben."),
                             text("Fehler"), platform::kMessageError);
        return;
    }
    // An opened mission whose folder is the write folder is edited through writeOpenedFile; any
    // other case writes a new description file.
    if (writesOpenedFile(folder)) {
        // A mission someone wrote is checked after the write; a file this
        // program writes whole is always as it writes it (key lines without
        // a semicolon, as ever), and there is nothing else to find in it.
        if (writeOpenedFile(kind) && !editedOwn_) {
            // With afterWrite set, checkMission says nothing when the file is missing or nothing
            // is found.
            checkMission(true);
        }
        return;
    }
    // An input the file cannot take is told before anything is asked.
    if (const builder::Result<std::string> composed = builder::composeDescription(settings_, kind);
        !composed.ok()) {
        platform::messageBox(this, text(composed.error().message), text("Fehler"),
                             platform::kMessageError);
        return;
    }
    // mayReplace gets the full path of the file the write will replace, so it can count what would
    // be lost.
    if (!mayReplace(QString::fromStdU16String(
            (folder / builder::descriptionFileName(folder)).u16string()))) {
        return;
    }
    const builder::Status status = builder::writeDescriptionFile(settings_, kind, folder);
    // Runs whether or not the write worked, so the tooltips name the target as it now stands.
    showTargetFile();
    if (!status.ok()) {
        platform::messageBox(this, text(status.error().message), text("Fehler"),
                             platform::kMessageError);
    }
}

// True only when a file is open and its folder, with links resolved, is the write folder.
// canonicalPath is empty for a folder that no longer exists, so a vanished folder never counts as
// a match.
bool MainWindow::writesOpenedFile(const std::filesystem::path& folder) const {
    if (editedFile_.isEmpty()) {
        return false;
    }
    const QString openedFolder = QDir(QFileInfo(editedFile_).absolutePath()).canonicalPath();
    return !openedFolder.isEmpty() &&
           openedFolder ==
               QDir(QString::fromStdU16String(folder.u16string())).canonicalPath();
}

// Returns true when nothing had to be written, or when the write and the reload worked. It returns
// false, after a message, on any error or when the user declines. On success, editedFrom_ becomes
// the current settings with `kind`, the starting point the next editMission compares against.
bool MainWindow::writeOpenedFile(MissionKind kind) {
    builder::Status status;
    bool written = false;
    if (editedOwn_) {
        // One of this program's files: it includes nothing and is written whole.
        const builder::Result<std::string> composed = builder::composeDescription(settings_, kind);
        if (!composed.ok()) {
            platform::messageBox(this, text(composed.error().message), text("Fehler"),
                                 platform::kMessageError);
            return false;
        }
        // The first source's bytes, the file as it was read. When the composed bytes equal them,
        // nothing is written at all.
        const std::string& readBytes = edited_.sources().front().bytes;
        const std::string bytes = platform::toWindows1252(composed.value()).bytes;
        if (bytes != readBytes) {
            status =
                builder::replaceDescriptionFile(editedFile_.toStdU16String(), readBytes, bytes);
            written = true;
        }
    } else {
        const builder::Result<builder::MissionEdit> edit =
            builder::editMission(edited_, editedFrom_, settings_, kind);
        if (!edit.ok()) {
            platform::messageBox(this, text(edit.error().message), text("Fehler"),
                                 platform::kMessageError);
            return false;
        }
        const std::vector<std::string>& notWritten = edit.value().notWritten;
        // Entries that editMission cannot write are listed, each with a leading dash. The user
        // then decides whether the remaining changes are written; "Nein" aborts with nothing
        // written.
        if (!notWritten.empty()) {
            QStringList lines;
            for (const std::string& line : notWritten) {
                lines.append(text("– ") + text(line));
            }
            const QString question =
                text("Nicht jede Änderung kann Vellmark sicher in die Dateien der Mission "
                     "schreiben. Diese Einträge bleiben, wie sie sind:\r\n") +
                lines.join(QStringLiteral("\r\n")) +
                text("\r\nSollen die übrigen Änderungen geschrieben werden?");
            if (!askUser::yesNo(this, text("description.ext bearbeiten"), question)) {
                return false;
            }
        }
        // An edit with no changed files writes nothing and reloads nothing, but the settings still
        // become the new starting point.
        if (!edit.value().files.empty()) {
            // Every changed file as one set, only while none has changed since.
            status = builder::writeMissionEdit(edited_, edit.value());
            written = true;
        }
    }
    if (written) {
        showTargetFile();
        if (!status.ok()) {
            platform::messageBox(this, text(status.error().message), text("Fehler"),
                                 platform::kMessageError);
            return false;
        }
        // The next edit works on the bytes now in the files.
        builder::Result<builder::Mission> reloaded =
            builder::loadMission(editedFile_.toStdU16String());
        if (!reloaded.ok()) {
            platform::messageBox(this, text(reloaded.error().message), text("Fehler"),
                                 platform::kMessageError);
            return false;
        }
        edited_ = std::move(reloaded.value());
    }
    editedFrom_ = settings_;
    editedFrom_.kind = kind;
    // A file this program wrote holds player counts exactly when it was written for multiplayer;
    // for any other file, readMission says whether it does.
    editedHasPlayerCounts_ = editedOwn_ ? kind == MissionKind::Multiplayer
                                        : builder::readMission(edited_).hasPlayerCounts;
    return true;
}

// For an opened file, chooseMissionKind's change to the player counts is undone where it would
// cost something. The counts from before return when the file holds player counts, or when the
// user had typed a value other than the one read. Otherwise the new value stays and becomes the
// starting point. For example, with maxPlayers read as "20" and typed as "30", "30" comes back.
void MainWindow::missionKindClicked(MissionKind kind) {
    const MissionSettings before = settings_;
    chooseMissionKind(*this, kind);
    if (editedFile_.isEmpty()) {
        return; // a new file: the presets, as always
    }
    // Combo8 and Combo9 are the drop-downs for the minimum and maximum player counts.
    const std::pair<std::string MissionSettings::*, int> counts[] = {
        {&MissionSettings::minPlayers, 8}, {&MissionSettings::maxPlayers, 9}};
    for (const auto& [member, number] : counts) {
        const bool typed = before.*member != editedFrom_.*member;
        if (editedHasPlayerCounts_ || typed) {
            showText(combos_[number], text(before.*member));
        } else {
            editedFrom_.*member = settings_.*member;
        }
    }
}

// Returns true without asking when no file stands there, or when the file holds nothing a rewrite
// would lose. It asks when the file cannot be loaded, or when it has lines readMission cannot
// keep. The count is written out: 1 gives "1 Zeile" and 3 gives "3 Zeilen".
bool MainWindow::mayReplace(const QString& file) {
    const builder::Result<builder::Mission> loaded = builder::loadMission(file.toStdU16String());
    // A load that fails on a path that is no regular file means nothing is there to lose.
    if (!loaded.ok() && !QFileInfo(file).isFile()) {
        return true; // no file there to lose; the write tells what is in the way
    }
    QString question;
    if (!loaded.ok()) {
        question = text(loaded.error().message) +
                   text("\r\nWas sie enthält, kann Vellmark nicht prüfen.\r\n"
                        "Soll sie trotzdem ersetzt werden?");
    } else if (const int lines = builder::readMission(loaded.value()).linesNotKept; lines > 0) {
        question = text("Die vorhandene description.ext enthält %1, die Vellmark nicht "
                        "wieder schreiben kann (unbekannte Einträge, Klassen, #include oder "
                        "Kommentare).\r\nBeim Ersetzen gehen sie verloren.\r\n"
                        "Soll die Datei trotzdem ersetzt werden?")
                       .arg(lines == 1 ? text("1 Zeile") : text("%1 Zeilen").arg(lines));
    } else {
        return true;
    }
    return askUser::yesNo(this, text("description.ext ersetzen?"), question);
}

void MainWindow::showSettings(const MissionSettings& loaded) {
    // An unset kind leaves the mission-kind controls as they are.
    if (loaded.kind == MissionKind::Singleplayer || loaded.kind == MissionKind::Multiplayer) {
        chooseMissionKind(*this, loaded.kind);
    }
    for (const DropDownBinding& binding : kDropDowns) {
        showText(combos_[binding.number], text(loaded.*binding.member));
    }
    for (std::size_t i = 0; i < builder::kWeaponRows; ++i) {
        showText(combos_[kFirstWeaponCombo + static_cast<int>(i)], text(loaded.weaponCounts[i]));
    }
    for (std::size_t j = 0; j < builder::kMagazineRows; ++j) {
        showText(combos_[kFirstMagazineCombo + static_cast<int>(j)],
                 text(loaded.magazineCounts[j]));
    }
    for (int n = 1; n <= 10; ++n) {
        // Relies on Check1 to Check10 all existing; a missing one would be a null pointer here.
        findChild<QCheckBox*>(QStringLiteral("Check%1").arg(n))->setChecked(loaded.*kCheckBoxes[n]);
    }
    findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(text(loaded.onLoadMission));
    findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(text(loaded.onLoadIntro));
    // The controls have set every field already; the kind comes with them.
    settings_ = loaded;
    if (loaded.kind == MissionKind::Unset) {
        settings_.kind = MissionKind::Unset;
    }
}

// Nothing in the window changes until the file has loaded and its folder has been entered. On
// either failure a message appears and false is returned. After that, the opened file becomes the
// target of every later write.
bool MainWindow::openDescription(const QString& file) {
    builder::Result<builder::Mission> loaded = builder::loadMission(file.toStdU16String());
    if (!loaded.ok()) {
        platform::messageBox(this, text(loaded.error().message), text("Fehler"),
                             platform::kMessageError);
        return false;
    }
    const builder::ReadDescription read = builder::readMission(loaded.value());
    const QString folder = QFileInfo(file).absolutePath();
    // The folder is entered only when it differs from the current one once links are resolved.
    if (QDir(folder).canonicalPath() != QDir::current().canonicalPath()) {
        const QString refused = missionFolder::enter(folder);
        if (!refused.isEmpty()) {
            platform::messageBox(this, refused, text("Fehler"), platform::kMessageError);
            return false;
        }
    }
    showSettings(read.settings);
    showTargetFile();
    // From now on a write goes into this mission, under its files' own
    // names: a hand-written one is edited in place, in the file where each
    // value stands, one of this program's written whole; both only while
    // the files hold these bytes.
    editedFile_ = QFileInfo(file).canonicalFilePath();
    edited_ = std::move(loaded.value());
    editedOwn_ = read.writtenByThisProgram;
    editedHasPlayerCounts_ = read.hasPlayerCounts;
    // Taken after showSettings, so the starting point is exactly what the controls show.
    editedFrom_ = settings_;
    // Every note reaches the user, the keys a write leaves alone first; a
    // long list scrolls in the box's details.
    std::vector<std::string> notes = read.uneditable;
    notes.insert(notes.end(), read.leftOut.begin(), read.leftOut.end());
    notes.insert(notes.end(), read.notes.begin(), read.notes.end());
    if (!notes.empty()) {
        QStringList lines;
        for (const std::string& note : notes) {
            lines.append(text(note));
        }
        // Only a hand-written file gets the note that a write changes nothing but what is edited
        // in the window.
        if (!editedOwn_) {
            lines.append(text("Beim Schreiben ändert Vellmark in den Dateien der Mission nur, was "
                              "in der Maske geändert wird; alles andere bleibt, wie es ist."));
        }
        platform::messageBox(
            this,
            text("Nicht alles aus %1 passt in die Maske:\r\n")
                    .arg(text("„") + QDir::toNativeSeparators(file) + text("“")) +
                lines.join(QStringLiteral("\r\n")),
            text("description.ext geladen"), platform::kMessageOk);
    }
    return true;
}

// With afterWrite set, it stays silent when there is no file to check and when the check finds
// nothing; otherwise it always reports. findings.size() goes into the summary, and each finding is
// listed.
void MainWindow::checkMission(bool afterWrite) {
    const QString file = missionFolder::descriptionFilePath();
    const QString title = text("Mission prüfen");
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        if (!afterWrite) {
            const QString why =
                file.isEmpty()
                    ? text("Der Missionsordner ist nicht erreichbar.")
                    : text("Im Missionsordner %1 liegt keine description.ext.")
                          .arg(text("„") + QDir::toNativeSeparators(QFileInfo(file).path()) +
                               text("“"));
            platform::messageBox(this,
                                 why +
                                     text("\r\nVellmark prüft die description.ext des "
                                          "Missionsordners mit allen Dateien, die sie einbindet."),
                                 title, platform::kMessageError);
        }
        return;
    }
    const builder::Result<builder::Mission> loaded = builder::loadMission(file.toStdU16String());
    if (!loaded.ok()) {
        platform::messageBox(this, text(loaded.error().message), title, platform::kMessageError);
        return;
    }
    const std::vector<builder::MissionFinding> findings = builder::checkMission(loaded.value());
    if (findings.empty() && afterWrite) {
        return; // a write of a sound mission needs no further word
    }
    missionCheck::show(
        this, missionCheck::summary(file, static_cast<qsizetype>(findings.size()), afterWrite),
        missionCheck::findingTexts(findings));
}

void MainWindow::openDescriptionClicked() {
    // Opens in the current folder; a cancelled dialog returns an empty text, and then nothing is
    // opened.
    const QString chosen = askUser::descriptionFile(this, QDir::currentPath());
    if (!chosen.isEmpty()) {
        openDescription(chosen);
    }
}

// Asks only when the mission folder already holds a description file; "Nein" leaves the window as
// it is.
void MainWindow::offerExistingDescription() {
    const QString file = missionFolder::descriptionFilePath();
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        return;
    }
    if (askUser::yesNo(this, text("description.ext laden?"),
                       text("Im Missionsordner liegt schon eine description.ext:\r\n%1\r\n"
                            "Soll Vellmark sie laden, um sie zu bearbeiten?")
                           .arg(text("„") + file + text("“")))) {
        openDescription(file);
    }
}

// Both write buttons show, as their tooltip, the file a write would go to, or a note that the
// folder cannot be reached.
void MainWindow::showTargetFile() {
    QString path = missionFolder::descriptionFilePath();
    if (path.isEmpty()) {
        path = text("Der Arbeitsordner ist nicht erreichbar.");
    }
    for (QPushButton* button : writeButtons_) {
        button->setToolTip(path);
    }
}

// Returns true only when a folder was chosen and entered. On a refusal the message names the
// folder from before, and the tooltips are refreshed in every case once a folder was chosen.
bool MainWindow::chooseMissionFolder() {
    const QString before = QDir::currentPath();
    const QString chosen = missionFolder::choose(this, before);
    if (chosen.isEmpty()) {
        return false;
    }
    const QString refused = missionFolder::enter(chosen);
    if (!refused.isEmpty()) {
        platform::messageBox(this,
                             refused +
                                 text("\r\nDer Missionsordner bleibt %1.")
                                     .arg(text("„") + QDir::toNativeSeparators(before) + text("“")),
                             text("Fehler"), platform::kMessageError);
    }
    showTargetFile();
    return refused.isEmpty();
}

void MainWindow::showHelp(int labelNumber) {
    QString title;
    QString body;
    // Cases 2 to 5 are the respawn labels; the default covers label 6 (disabled AI) and any other
    // number.
    switch (labelNumber) {
    case 2:
        title = text("Respawn Unit Typ");
        body = respawnTypeLines("Hier wird die Art des Respawn für Units vereinbart.");
        break;
    case 3:
        title = text("Respawndelay Unit");
        body = respawnDelayLines();
        break;
    case 4:
        title = text("Respawn Vehicle Typ");
        body = respawnTypeLines("Hier wird die Art des Respawn für Vehicle vereinbart.");
        break;
    case 5:
        title = text("Respawndelay Vehicle");
        body = respawnDelayLines();
        break;
    default:
        title = text("disabledAI ");
        body = joinLines({"Hier wird vereinbart ob die nicht besetzten Slots von der AI.",
                          "besetzt werden oder nicht.", "gewählt = AI off."});
        break;
    }
    platform::messageBox(this, body, title, platform::kMessageOk);
}

// Shows the program's info text in a plain message box with an OK button.
void MainWindow::showInfo() {
    platform::messageBox(
        this,
        joinLines({"Tool v 1.4",
                   "Neben unseren Anleitungen gibt es vom Kelvoran Team noch weitere Werke:",
                   "Dieses Tools (erzeugen der Steuerdateien für eine Mission),",
                   "Sarnhold (Startparameter, Modortner verwalltung),",
                   "Inselwerk (Bearbeiten von Inseln),", "und viele kleine andere Sachen.",
                   "Wir hoffen es gefällt euch.", "Euer Kelvoran Team"}),
        text("Info"), platform::kMessageOk);
}

} // namespace vellmark
