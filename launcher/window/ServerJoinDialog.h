// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ServerJoinDialog ("Server beitreten"): asks a multiplayer server about
// itself and its mods, ticks exactly the server's mods in the mod list after
// showing what changes, and starts the game connected to the server. The
// player's servers are kept in the settings folder, never with a password.
//
// The query runs on a thread of its own; the dialog looks for its end on a
// timer, so the window never waits for the network.

#include "launcher/core/ServerMods.h"
#include "launcher/core/ServerQuery.h"

#include <QDialog>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace sarnhold {

// What the dialog does to the main window's mod list and game start.
struct ServerJoinHooks {
    std::function<std::vector<launcher::LauncherEntry>()> modList;
    std::function<void(const std::vector<launcher::LauncherEntry>&)> setModList;
    std::function<void(const launcher::JoinTarget&)> join;
    // Where installed mods lie: the Workshop folders and the game's folder.
    std::function<std::vector<std::string>()> workshopFolders;
    std::function<std::string()> gameFolder;
};

class ServerJoinDialog : public QDialog {
    Q_OBJECT
  public:
    ServerJoinDialog(std::filesystem::path settingsFolder, ServerJoinHooks hooks,
                     QWidget* parent = nullptr);
    ~ServerJoinDialog() override;

    // Shows the change preview and returns true for "Ja"; replaceable for tests.
    using ChangeConfirmation = std::function<bool(QWidget* owner, const QString& preview)>;
    void setChangeConfirmation(ChangeConfirmation confirm) { confirm_ = std::move(confirm); }
    void setQueryOptions(const launcher::QueryOptions& options) { options_ = options; }

    // True while a query runs.
    bool querying() const;
    // The last answer shown, if any.
    const std::optional<launcher::ServerAnswer>& answer() const { return answer_; }

    // The real preview: the summary in a read-only text the player can copy
    // from, with "Ja" and "Nein" ("Nein" preselected).
    static bool showChangePreview(QWidget* owner, const QString& preview);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    struct Job;

    void startQuery();
    void checkQuery();
    void showAnswer(const launcher::ServerAnswer& answer);
    launcher::ServerModPlan planFor(const std::vector<launcher::LauncherEntry>& list) const;
    void showStatus(const QString& text, bool failure);
    void tickServerMods();
    void restorePrevious();
    void joinServer();
    void rememberServer();
    void forgetServer();
    void takeSavedServer();
    void loadSavedServers();
    void cancelQuery();
    std::optional<launcher::ServerAddress> typedAddress(bool report);

    std::filesystem::path settingsFolder_;
    ServerJoinHooks hooks_;
    ChangeConfirmation confirm_ = &ServerJoinDialog::showChangePreview;
    launcher::QueryOptions options_;
    std::shared_ptr<Job> job_;
    QTimer* poll_ = nullptr;
    std::optional<launcher::ServerAnswer> answer_;
    std::optional<std::vector<launcher::LauncherEntry>> previous_;
    std::vector<std::string> saved_;

    QListWidget* savedList_ = nullptr;
    QPushButton* remember_ = nullptr;
    QPushButton* forget_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* queryPort_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPushButton* query_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* info_ = nullptr;
    QListWidget* mods_ = nullptr;
    QCheckBox* keepOwn_ = nullptr;
    QPushButton* tick_ = nullptr;
    QPushButton* previousButton_ = nullptr;
    QPushButton* join_ = nullptr;
    QPushButton* close_ = nullptr;
};

} // namespace sarnhold
