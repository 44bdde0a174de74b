// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServerJoinDialog.h"

#include "platform/system/Utf8.h"
#include "platform/window/Desktop.h"

#include "launcher/core/CreatorDlc.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <thread>

namespace sarnhold {

namespace {

// Passes the length explicitly, so the view needs no terminating null and any bytes after an
// embedded null are kept.
QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Builds the std::string from the byte array's size, so the result holds exactly the UTF-8 bytes
// of `text`.
std::string toUtf8(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// What a server sent, safe to show on one line.
QString shown(std::string_view text) {
    return fromUtf8(platform::displayable(text));
}

const QString kTitle = QStringLiteral("Server beitreten");

// Auto-default is turned off so that Enter in a line edit never presses whichever button last had
// focus; only the button marked with setDefault (the query button) takes Enter.
QPushButton* makeButton(const QString& caption, const char* name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Shared through shared_ptr between the dialog and the query thread. `cancel` is handed to
// queryServer as a pointer and read there; `done` is set only after `result` is written, so the
// GUI thread reads `result` only once it has seen `done` true.
struct ServerJoinDialog::Job {
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    launcher::Result<launcher::ServerAnswer> result;
};

// Builds the controls, wires their signals and then fills the saved-server list from
// `settingsFolder`; the hooks give the dialog the mod list, game folder, workshop folders and the
// join call of its owner.
ServerJoinDialog::ServerJoinDialog(std::filesystem::path settingsFolder, ServerJoinHooks hooks,
                                   QWidget* parent)
    : QDialog(parent), settingsFolder_(std::move(settingsFolder)), hooks_(std::move(hooks)) {
    setObjectName("ServerJoinDialog");
    setWindowTitle(kTitle);
    setFont(platform::sansSerif());

    auto* layout = new QVBoxLayout(this);

    auto* savedBox = new QGroupBox(QStringLiteral("&Gespeicherte Server"), this);
    savedBox->setObjectName("savedServers");
    auto* savedLayout = new QHBoxLayout(savedBox);
    savedList_ = new QListWidget(savedBox);
    savedList_->setObjectName("savedList");
    savedList_->setAccessibleName(QStringLiteral("Gespeicherte Server"));
    // Keeps the saved list to a few rows so the server's mod list below gets the room.
    savedList_->setMaximumHeight(platform::px(80));
    savedLayout->addWidget(savedList_, 1);
    auto* savedButtons = new QVBoxLayout;
    remember_ = makeButton(QStringLiteral("&Merken"), "remember", savedBox);
    forget_ = makeButton(QStringLiteral("&Entfernen"), "forget", savedBox);
    savedButtons->addWidget(remember_);
    savedButtons->addWidget(forget_);
    savedButtons->addStretch();
    savedLayout->addLayout(savedButtons);
    layout->addWidget(savedBox);

    auto* form = new QFormLayout;
    address_ = new QLineEdit(this);
    address_->setObjectName("address");
    address_->setPlaceholderText(QStringLiteral("Name oder IP-Adresse, wahlweise mit :Port (2302)"));
    queryPort_ = new QLineEdit(this);
    queryPort_->setObjectName("queryPort");
    queryPort_->setPlaceholderText(QStringLiteral("leer: Spielport + 1"));
    // Five characters hold the largest port, 65535.
    queryPort_->setMaxLength(5);
    password_ = new QLineEdit(this);
    password_->setObjectName("password");
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(QStringLiteral("nur für diesen Start, wird nicht gespeichert"));
    auto* addressLabel = new QLabel(QStringLiteral("A&dresse:"), this);
    addressLabel->setBuddy(address_);
    auto* portLabel = new QLabel(QStringLiteral("Abfrage&port:"), this);
    portLabel->setBuddy(queryPort_);
    auto* passwordLabel = new QLabel(QStringLiteral("Pass&wort:"), this);
    passwordLabel->setBuddy(password_);
    form->addRow(addressLabel, address_);
    form->addRow(portLabel, queryPort_);
    form->addRow(passwordLabel, password_);
    layout->addLayout(form);

    auto* queryRow = new QHBoxLayout;
    query_ = makeButton(QStringLiteral("&Abfragen"), "query", this);
    // Enter anywhere in the dialog starts a query, since the other buttons have auto-default off.
    query_->setDefault(true);
    queryRow->addWidget(query_);
    status_ = new QLabel(this);
    status_->setObjectName("status");
    status_->setWordWrap(true);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    queryRow->addWidget(status_, 1);
    layout->addLayout(queryRow);

    info_ = new QLabel(this);
    info_->setObjectName("info");
    // Plain text, so names and versions a server sends are never read as rich text markup.
    info_->setTextFormat(Qt::PlainText);
    info_->setWordWrap(true);
    info_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Lets keyboard users tab to the selectable server details.
    info_->setFocusPolicy(Qt::TabFocus);
    info_->setAccessibleName(QStringLiteral("Angaben des Servers"));
    layout->addWidget(info_);

    auto* modsLabel = new QLabel(QStringLiteral("M&ods des Servers:"), this);
    mods_ = new QListWidget(this);
    mods_->setObjectName("serverMods");
    mods_->setAccessibleName(QStringLiteral("Mods des Servers"));
    modsLabel->setBuddy(mods_);
    layout->addWidget(modsLabel);
    layout->addWidget(mods_, 1);

    keepOwn_ = new QCheckBox(QStringLiteral("Eigene Mods be&halten"), this);
    keepOwn_->setObjectName("keepOwn");
    keepOwn_->setToolTip(QStringLiteral(
        "Angehakte Mods, die der Server nicht nennt (etwa reine Client-Mods), bleiben angehakt."));
    layout->addWidget(keepOwn_);

    auto* buttons = new QHBoxLayout;
    tick_ = makeButton(QStringLiteral("Mods des Servers a&nhaken"), "tickServerMods", this);
    previousButton_ = makeButton(QStringLiteral("&Vorherige Auswahl"), "previousSelection", this);
    join_ = makeButton(QStringLiteral("&Beitreten"), "join", this);
    close_ = makeButton(QStringLiteral("&Schließen"), "close", this);
    buttons->addWidget(tick_);
    buttons->addWidget(previousButton_);
    buttons->addStretch();
    buttons->addWidget(join_);
    buttons->addWidget(close_);
    layout->addLayout(buttons);

    // These stay off until there is an answer with mods, a selection to restore and a chosen saved
    // row.
    tick_->setEnabled(false);
    previousButton_->setEnabled(false);
    forget_->setEnabled(false);

    poll_ = new QTimer(this);
    // The query runs on its own thread; this timer checks the job's `done` flag on the GUI thread
    // every 20 ms while a query runs.
    poll_->setInterval(20);
    connect(poll_, &QTimer::timeout, this, &ServerJoinDialog::checkQuery);
    connect(query_, &QPushButton::clicked, this, &ServerJoinDialog::startQuery);
    connect(address_, &QLineEdit::returnPressed, this, &ServerJoinDialog::startQuery);
    connect(tick_, &QPushButton::clicked, this, &ServerJoinDialog::tickServerMods);
    connect(previousButton_, &QPushButton::clicked, this, &ServerJoinDialog::restorePrevious);
    connect(join_, &QPushButton::clicked, this, &ServerJoinDialog::joinServer);
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(remember_, &QPushButton::clicked, this, &ServerJoinDialog::rememberServer);
    connect(forget_, &QPushButton::clicked, this, &ServerJoinDialog::forgetServer);
    // Choosing a saved row copies its address and query port into the fields; a row of -1 (no
    // selection) leaves the fields alone and disables removal.
    connect(savedList_, &QListWidget::currentRowChanged, this, [this](int row) {
        forget_->setEnabled(row >= 0);
        takeSavedServer();
    });
    // Activating a row queries it; the row change before it has already filled the fields.
    connect(savedList_, &QListWidget::itemActivated, this, [this] { startQuery(); });

    setTabOrder(address_, queryPort_);
    setTabOrder(queryPort_, password_);
    setTabOrder(password_, query_);
    resize(platform::px(600), platform::px(560));
    // Called after every control exists, because a load error is shown in the status label.
    loadSavedServers();
    address_->setFocus();
}

// Only sets the cancel flag; the detached thread holds its own share of the job, so the job
// outlives the dialog until the thread ends.
ServerJoinDialog::~ServerJoinDialog() {
    cancelQuery();
}

bool ServerJoinDialog::querying() const {
    return job_ != nullptr;
}

// Closing the dialog stops any running query.
void ServerJoinDialog::closeEvent(QCloseEvent* event) {
    cancelQuery();
    QDialog::closeEvent(event);
}

// Drops the dialog's share of the job and restores the query button, so a new query can start at
// once.
void ServerJoinDialog::cancelQuery() {
    if (job_)
        job_->cancel = true; // the thread ends soon and drops its share of the job
    job_.reset();
    if (poll_)
        poll_->stop();
    if (query_) {
        query_->setEnabled(true);
        query_->setText(QStringLiteral("&Abfragen"));
    }
}

// Parses the typed address and query port; with `report` set, a parse error goes to the status
// label. Returns nothing on any error.
std::optional<launcher::ServerAddress> ServerJoinDialog::typedAddress(bool report) {
    const launcher::Result<launcher::ServerAddress> address =
        launcher::parseServerAddress(toUtf8(address_->text()), toUtf8(queryPort_->text()));
    if (!address.ok()) {
        if (report)
            showStatus(fromUtf8(address.error), true);
        return std::nullopt;
    }
    return address.value;
}

// A second request while a job runs is ignored. The options are copied per query and point their
// cancel flag at this job's flag, so cancelling one query never reaches another.
void ServerJoinDialog::startQuery() {
    if (job_)
        return;
    const std::optional<launcher::ServerAddress> address = typedAddress(true);
    if (!address)
        return;
    auto job = std::make_shared<Job>();
    launcher::QueryOptions options = options_;
    options.cancel = &job->cancel;
    try {
        // The lambda captures a copy of the shared_ptr and of the address, so neither depends on
        // the dialog still existing.
        std::thread([job, options, where = *address] {
            job->result = launcher::queryServer(where, options);
            job->done = true;
        }).detach();
    } catch (const std::system_error&) {
        showStatus(QStringLiteral("Die Abfrage konnte nicht gestartet werden (kein Thread frei)."),
                   true);
        return;
    }
    job_ = std::move(job);
    query_->setEnabled(false);
    query_->setText(QStringLiteral("Abfrage läuft..."));
    showStatus(QStringLiteral("Frage %1 (Abfrageport %2)...")
                   .arg(fromUtf8(launcher::serverAddressText(*address)))
                   .arg(address->effectiveQueryPort()),
               false);
    poll_->start();
}

// Does nothing until the thread has marked its job done.
void ServerJoinDialog::checkQuery() {
    if (!job_ || !job_->done)
        return;
    // The job is moved out first, so cancelQuery finds no job and does not set the cancel flag; it
    // only stops the timer and resets the button.
    const std::shared_ptr<Job> job = std::move(job_);
    cancelQuery();
    if (!job->result.ok()) {
        // The answer shown before stays as it was.
        showStatus(fromUtf8(job->result.error), true);
        return;
    }
    showAnswer(job->result.value);
}

// The accessible name follows the text so screen readers get the current status.
void ServerJoinDialog::showStatus(const QString& text, bool failure) {
    status_->setText(failure ? QStringLiteral("Fehler: ") + text : text);
    status_->setAccessibleName(status_->text());
}

// Stores the answer before planning, because planFor reads `answer_`.
void ServerJoinDialog::showAnswer(const launcher::ServerAnswer& answer) {
    answer_ = answer;
    const launcher::ServerInfo& info = answer.info;
    QStringList lines;
    lines << QStringLiteral("Name: ") + shown(info.name)
          << QStringLiteral("Karte: ") + shown(info.map)
          << QStringLiteral("Mission: ") + shown(info.game)
          << QStringLiteral("Spieler: %1 / %2").arg(info.players).arg(info.maxPlayers)
          << QStringLiteral("Ping: %1 ms").arg(answer.pingMs)
          << QStringLiteral("Passwort: ") +
                 (info.password ? QStringLiteral("verlangt") : QStringLiteral("keines"))
          << QStringLiteral("Version: ") + shown(info.version);
    info_->setText(lines.join(QLatin1Char('\n')));

    // Which of the server's mods the player has: the plan knows.
    const launcher::ServerModPlan plan =
        planFor(hooks_.modList ? hooks_.modList() : std::vector<launcher::LauncherEntry>{});
    mods_->clear();
    for (const launcher::ServerMod& mod : answer.rules.mods) {
        QString line = shown(mod.name);
        // A DLC entry's workshop id is checked against the creator DLCs; a non-DLC entry with id 0
        // has no workshop item and counts as local.
        if (mod.dlc) {
            line += launcher::creatorDlcOfAppId(std::to_string(mod.workshopId))
                        ? QStringLiteral(" (Creator-DLC)")
                        : QStringLiteral(" (DLC des Spiels)");
        } else if (mod.workshopId != 0) {
            line += QStringLiteral(" (Workshop %1)").arg(mod.workshopId);
        } else {
            line += QStringLiteral(" (lokaler Mod)");
        }
        // Marked as missing when the plan lists this exact mod (compared with the mod type's ==).
        if (std::find(plan.missing.begin(), plan.missing.end(), mod) != plan.missing.end())
            line += QStringLiteral(" – fehlt");
        mods_->addItem(line);
    }
    // For example 12 named mods of which 3 are missing give "12 Mods und DLCs, davon fehlen hier
    // 3."; a server that names no mods replaces this line altogether.
    QString summary = QStringLiteral("Antwort von %1: %2 Mods und DLCs, davon fehlen hier %3.")
                          .arg(fromUtf8(answer.asked))
                          .arg(answer.rules.mods.size())
                          .arg(plan.missing.size());
    if (!answer.rules.present)
        summary = QStringLiteral("Antwort von %1; der Server nennt keine Mods.")
                      .arg(fromUtf8(answer.asked));
    else if (answer.rules.overflow != 0)
        summary += QStringLiteral(" Der Server konnte nicht alle Mods nennen (Liste zu lang).");
    showStatus(summary, false);
    // Ticking is offered only when the server named its mods.
    tick_->setEnabled(answer.rules.present);
}

// Gives an empty plan before any answer. The game folder and workshop folders are read afresh
// through the hooks on each call, and the "keep own mods" box decides whether ticked mods the
// server does not name stay ticked.
launcher::ServerModPlan
ServerJoinDialog::planFor(const std::vector<launcher::LauncherEntry>& list) const {
    if (!answer_)
        return {};
    const std::string game = hooks_.gameFolder ? hooks_.gameFolder() : std::string();
    return launcher::planServerMods(
        answer_->rules.mods, list,
        [&game](const std::string& entry) { return launcher::identifyModFolder(entry, game); },
        keepOwn_->isChecked(),
        hooks_.workshopFolders ? hooks_.workshopFolders() : std::vector<std::string>{}, game);
}

// Needs an answer and both mod-list hooks. A plan that would change nothing is only shown;
// otherwise the change is made only after confirm_ exists and returns true.
void ServerJoinDialog::tickServerMods() {
    if (!answer_ || !hooks_.modList || !hooks_.setModList)
        return;
    const std::vector<launcher::LauncherEntry> before = hooks_.modList();
    const launcher::ServerModPlan plan = planFor(before);
    const QString preview = fromUtf8(launcher::serverModsPreview(plan));
    if (!plan.changesList()) {
        platform::messageBox(this, preview, kTitle, platform::kMessageOk);
        return;
    }
    if (!confirm_ || !confirm_(this, preview))
        return;
    // The list as it was before is kept only once the change is confirmed, so declining leaves any
    // earlier restore point in place.
    previous_ = before;
    hooks_.setModList(plan.modFolders);
    previousButton_->setEnabled(true);
    showStatus(QStringLiteral("Die Haken der Modliste stehen jetzt auf den Mods des Servers; "
                              "„Vorherige Auswahl“ stellt die eigenen wieder her."),
               false);
}

// Restores ticks by matching entries on their text; one restore uses up the saved selection.
void ServerJoinDialog::restorePrevious() {
    if (!previous_ || !hooks_.modList || !hooks_.setModList)
        return;
    // The ticks as they were; entries the server's mods added stay, unticked.
    std::vector<launcher::LauncherEntry> list = hooks_.modList();
    for (launcher::LauncherEntry& entry : list) {
        const auto was = std::find_if(previous_->begin(), previous_->end(),
                                      [&](const auto& e) { return e.text == entry.text; });
        // An entry missing from the saved list, or unticked there, ends up unticked.
        entry.marked = was != previous_->end() && was->marked;
    }
    hooks_.setModList(list);
    previous_.reset();
    previousButton_->setEnabled(false);
    showStatus(QStringLiteral("Die vorherige Auswahl ist wiederhergestellt."), false);
}

// The typed address is read again here, so joining uses the fields, not necessarily the last
// answer.
void ServerJoinDialog::joinServer() {
    const std::optional<launcher::ServerAddress> address = typedAddress(true);
    if (!address || !hooks_.join)
        return;
    // The password warning appears only when the last answer came from the same host and game port
    // as typed, so an answer from another server never triggers it.
    if (answer_ && answer_->info.password && password_->text().isEmpty() &&
        answer_->address.host == address->host && answer_->address.gamePort == address->gamePort &&
        !platform::askYesNo(this,
                            QStringLiteral("Der Server verlangt ein Passwort, es ist aber keines "
                                           "eingegeben. Trotzdem beitreten?"),
                            kTitle))
        return;
    launcher::JoinTarget target;
    target.host = address->host;
    target.port = address->gamePort;
    // The password is passed for this start only and is not written anywhere by this dialog.
    target.password = toUtf8(password_->text());
    hooks_.join(target);
}

// On a load error the message is shown and the list is still filled from whatever value the result
// carries.
void ServerJoinDialog::loadSavedServers() {
    const launcher::Result<std::vector<std::string>> saved =
        launcher::loadSavedServers(settingsFolder_);
    if (!saved.ok())
        showStatus(fromUtf8(saved.error), true);
    saved_ = saved.value;
    savedList_->clear();
    for (const std::string& line : saved_)
        savedList_->addItem(shown(line));
}

// A saved line is the address, optionally followed by a blank and the query port: "host:2302 2303"
// gives address "host:2302" and port "2303"; a line with no blank clears the port field.
void ServerJoinDialog::takeSavedServer() {
    const int row = savedList_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= saved_.size())
        return;
    const QString line = fromUtf8(saved_[static_cast<std::size_t>(row)]);
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    address_->setText(blank < 0 ? line : line.left(blank));
    queryPort_->setText(blank < 0 ? QString() : line.mid(blank + 1).trimmed());
}

// Saves the typed server in the same "address [query port]" form takeSavedServer splits; a line
// already saved is only selected, never added twice.
void ServerJoinDialog::rememberServer() {
    const std::optional<launcher::ServerAddress> address = typedAddress(true);
    if (!address)
        return;
    std::string line = launcher::serverAddressText(*address);
    if (address->queryPort)
        line += " " + std::to_string(*address->queryPort);
    const auto found = std::find(saved_.begin(), saved_.end(), line);
    if (found != saved_.end()) {
        savedList_->setCurrentRow(static_cast<int>(found - saved_.begin()));
        return;
    }
    const launcher::Status written = launcher::addSavedServer(settingsFolder_, line);
    if (!written.ok()) {
        platform::messageBox(this, fromUtf8(written.error), QStringLiteral("Fehler"),
                             platform::kMessageError);
        return;
    }
    // Signals are blocked so the reload and the new selection do not copy the saved line back over
    // the typed fields; hence the remove button is set by hand below.
    const QSignalBlocker quiet(savedList_);
    loadSavedServers();
    savedList_->setCurrentRow(savedList_->count() - 1);
    forget_->setEnabled(savedList_->currentRow() >= 0);
}

// Both the row and its text go to removeSavedServer. The list is reloaded even after a failed
// write, so it shows what the file holds.
void ServerJoinDialog::forgetServer() {
    const int row = savedList_->currentRow();
    if (row < 0 || static_cast<std::size_t>(row) >= saved_.size())
        return;
    const launcher::Status written = launcher::removeSavedServer(
        settingsFolder_, static_cast<std::size_t>(row), saved_[static_cast<std::size_t>(row)]);
    if (!written.ok())
        platform::messageBox(this, fromUtf8(written.error), QStringLiteral("Fehler"),
                             platform::kMessageError);
    const QSignalBlocker quiet(savedList_);
    loadSavedServers();
    // Keeps the same row or the new last one: removing row 2 of 3 selects row 1; an emptied list
    // gives -1, no selection and a disabled remove button.
    savedList_->setCurrentRow(std::min(row, savedList_->count() - 1));
    forget_->setEnabled(savedList_->currentRow() >= 0);
}

// Modal preview of the planned tick changes; returns true only when "Ja" is pressed.
bool ServerJoinDialog::showChangePreview(QWidget* owner, const QString& preview) {
    QDialog box(owner);
    box.setObjectName("ServerModsPreview");
    box.setWindowTitle(QStringLiteral("Mods des Servers anhaken"));
    auto* layout = new QVBoxLayout(&box);
    auto* question = new QLabel(
        QStringLiteral("Diese Änderungen an den Haken der Modliste vornehmen? Adressen lassen "
                       "sich markieren und kopieren."),
        &box);
    question->setWordWrap(true);
    layout->addWidget(question);
    auto* text = new QPlainTextEdit(&box);
    text->setObjectName("previewText");
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // Windows line ends are turned into plain newlines before the text is shown.
    text->setPlainText(QString(preview).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    text->setAccessibleName(QStringLiteral("Änderungen"));
    layout->addWidget(text, 1);
    auto* buttons = new QDialogButtonBox(&box);
    QPushButton* yes = buttons->addButton(QStringLiteral("&Ja"), QDialogButtonBox::YesRole);
    QPushButton* no = buttons->addButton(QStringLiteral("&Nein"), QDialogButtonBox::NoRole);
    yes->setObjectName("yes");
    no->setObjectName("no");
    // "Nein" is the default, so Enter declines the change.
    no->setDefault(true);
    QObject::connect(yes, &QPushButton::clicked, &box, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, &box, &QDialog::reject);
    layout->addWidget(buttons);
    box.resize(platform::px(640), platform::px(440));
    text->setFocus();
    return box.exec() == QDialog::Accepted;
}

} // namespace sarnhold
