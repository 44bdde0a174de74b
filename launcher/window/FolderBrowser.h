// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The launcher's one dialog for picking a folder or a file (Qt object
// "Dateisuche"). The game path dialog searches the game executable with it and
// the mod folder search lets the user pick the game's main folder.
//
// Beside the folder tree it lists the places a game may be kept in: the home
// folder, the file system's root, the mounted drives and the Steam libraries
// that Steam itself lists, with ArmA 3's folder where Steam has it. A path can
// also be typed or pasted. Nothing is chosen when it opens.
//
// Every call goes through a replaceable handler so that tests can answer in
// place of a user without showing a modal dialog.

#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeView;

namespace sarnhold {

// The longest path the browser hands back; a longer one counts as an item
// without a usable path, as on the desktop the launcher was made for.
constexpr int kMaxBrowsePath = 260;

struct FolderBrowseRequest {
    QString title;         // shown above the folder tree
    QString initialFolder; // selected when the dialog opens; empty for none
    QWidget* owner = nullptr;
    bool statusLine = false;     // a line below the tree with the shortened path of the selection
    QString rootFolder;          // top of the tree, nothing above it; empty for every place
    bool newDialogStyle = false; // resizable dialog
    bool includeFiles = false;   // files may be chosen as well as folders
};

// Shows the folder browser modally over `owner` and returns the chosen item's
// file-system path, or an empty text when the user cancels.
QString browseForFolder(const QString& title, const QString& initialFolder, QWidget* owner,
                        bool statusLine, const QString& rootFolder = {},
                        bool newDialogStyle = false, bool includeFiles = false);
QString browseForFolder(const FolderBrowseRequest& request);

// Replaces the dialog, e.g. in tests. An empty function restores the real one.
using FolderBrowserHandler = std::function<QString(const FolderBrowseRequest&)>;
void setFolderBrowserHandler(FolderBrowserHandler handler);

// The top of the tree when no root folder is given.
QString desktopFolder();

// A place the browser lists beside the tree.
struct FolderPlace {
    QString name; // as the list shows it
    QString path; // the folder, with "/" as separator
};

// The places of this machine, in the order listed: the home folder, the
// file system's root (the drives on Windows), the mounted drives, the
// folders drives are mounted in (/mnt, /media, /run/media/<user>), and each
// Steam library with ArmA 3's folder ("ArmA 3 (Steam, <library>)") and its
// Workshop folder ("ArmA 3 Workshop (<library>)") after the library that
// holds them, the library's path in the system's own separators. Only
// existing folders, each once.
std::vector<FolderPlace> folderPlaces();

// The real dialog behind browseForFolder.
class FolderBrowser : public QDialog {
    Q_OBJECT
  public:
    explicit FolderBrowser(const FolderBrowseRequest& request);

    // The chosen item's path; empty while nothing usable is chosen or typed.
    QString selectedPath() const;
    // Selects the item at `path` in the tree (below the root) as a click does.
    void selectPath(const QString& path);
    // Shows the place's folder in the tree and chooses it, as a click on it does.
    void choosePlace(int index);

  private:
    void treeSelectionChanged();
    void placeSelectionChanged();
    void pathEdited();
    void showHidden(bool shown);
    void showFolder(const QString& path);
    void updateChoice();

    QLabel* title_ = nullptr;
    QListWidget* places_ = nullptr;
    QTreeView* tree_ = nullptr;
    QFileSystemModel* model_ = nullptr;
    QCheckBox* hidden_ = nullptr;
    QLineEdit* path_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool includeFiles_ = false;
    QString root_; // the fixed root, or empty
};

} // namespace sarnhold
