#pragma once
// Dateisuche: the launcher's one dialog for picking a folder or a file. The
// game path dialog searches the game executable with it and the mod folder
// search lets the user pick the game's main folder.
//
// Every call goes through a replaceable handler so that tests can answer in
// place of a user without showing a modal dialog.

#include <QDialog>
#include <QString>

#include <functional>

class QFileSystemModel;
class QLabel;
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
    QString rootFolder;          // top of the tree; empty for the desktop (the home folder)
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

// The real dialog behind browseForFolder.
class FolderBrowserDialog : public QDialog {
    Q_OBJECT
  public:
    explicit FolderBrowserDialog(const FolderBrowseRequest& request);

    // The chosen item's path; empty while nothing usable is selected.
    QString selectedPath() const;
    // Selects the item at `path` (which must lie below the root).
    void selectPath(const QString& path);

  private:
    void selectionChanged();

    QLabel* title_ = nullptr;
    QTreeView* tree_ = nullptr;
    QFileSystemModel* model_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    bool includeFiles_ = false;
};

} // namespace sarnhold
