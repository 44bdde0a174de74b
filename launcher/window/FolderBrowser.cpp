// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderBrowser.h"

#include "platform/window/Desktop.h"

#include "launcher/core/SteamLibraries.h"
#include "launcher/core/Workshop.h"

#include <algorithm>

#include <QCheckBox>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

namespace sarnhold {

namespace {

// The same pattern as for files: empty until setFolderBrowserHandler installs one.
FolderBrowserHandler& handler() {
    static FolderBrowserHandler current;
    return current;
}

QString showDialog(const FolderBrowseRequest& request) {
    // Cancelling or closing the dialog gives an empty text.
    FolderBrowser dialog(request);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedPath();
}

QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Folders of the system itself that hold no games: mounted, but no drive of the user's.
bool isSystemMount(const QString& path) {
    // These tops and everything below them count as the system's; /run is among them, but
    // /run/media/ is let through first, so "/run/user/1000" is left out while "/run/media/x/disk"
    // stays.
    static const QStringList system = {"/boot", "/efi",  "/snap", "/var", "/usr", "/tmp",
                                       "/dev",  "/proc", "/sys",  "/etc", "/run"};
    // The root itself is never listed as a drive; it gets its own place.
    if (path == QLatin1String("/"))
        return true;
    if (path.startsWith(QLatin1String("/run/media/")))
        return false;
    for (const QString& top : system) {
        if (path == top || path.startsWith(top + QLatin1Char('/')))
            return true;
    }
    return false;
}

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

// Whether `path` is `folder` or lies below it. Both are clean; a root ("/",
// "C:/") already ends with its separator.
bool isWithin(const QString& path, const QString& folder) {
    // On Windows paths compare without regard to case.
    if (path.compare(folder, kPathCase) == 0)
        return true;
    // The separator keeps a sibling with a longer name out: folder "/home/a" gives "/home/a/", so
    // "/home/ab" is not within it, while "C:/" stays as it is and matches "C:/Games".
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix, kPathCase);
}

// Lets a list's lines be no wider than the list, so that a long name is shown
// with "…" in its middle instead of running out of sight.
class FittingDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The view is the delegate's parent; capping the width at its viewport lets the list's
        // middle elision cut the name instead of a horizontal scroll.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        if (const auto* view = qobject_cast<const QAbstractItemView*>(parent()))
            size.setWidth(std::min(size.width(), view->viewport()->width()));
        return size;
    }
};

class PlaceList {
  public:
    void add(const QString& name, const QString& path) {
        const QFileInfo info(path);
        // Empty paths and anything that is not an existing folder are dropped without a word.
        if (path.isEmpty() || !info.isDir())
            return;
        // Places are compared by clean absolute path, so when one folder is added twice the first
        // name given to it is the one shown.
        const QString clean = QDir::cleanPath(info.absoluteFilePath());
        for (const FolderPlace& known : places_) {
            if (known.path == clean)
                return;
        }
        places_.push_back({name, clean});
    }
    // Moves the places out; the list is empty afterwards.
    std::vector<FolderPlace> take() { return std::move(places_); }

  private:
    std::vector<FolderPlace> places_;
};

} // namespace

std::vector<FolderPlace> folderPlaces() {
    PlaceList places;
    // The home folder is added first, so it heads the list of places.
    places.add(QStringLiteral("Persönlicher Ordner"), QDir::homePath());
#ifdef Q_OS_WIN
    places.add(QStringLiteral("Desktop"), desktopFolder());
    // Each drive path, such as "C:/", is named with native separators, "C:\".
    for (const QFileInfo& drive : QDir::drives())
        places.add(QStringLiteral("Laufwerk %1").arg(QDir::toNativeSeparators(drive.path())),
                   drive.path());
#else
    places.add(QStringLiteral("Dateisystem /"), QStringLiteral("/"));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // Invalid or unready volumes and the system's own mounts are left out.
        if (volume.isValid() && volume.isReady() && !isSystemMount(root))
            places.add(QStringLiteral("Laufwerk %1").arg(root), root);
    }
    // Desktops mount a user's removable drives in /run/media/<login name>.
    const QString user = qEnvironmentVariable("USER", QDir::home().dirName());
    // Each of these is listed only where it exists as a folder, since add() checks that.
    for (const QString& mounts :
         {QStringLiteral("/mnt"), QStringLiteral("/media"), QStringLiteral("/run/media/") + user})
        places.add(QStringLiteral("Laufwerke in %1").arg(mounts), mounts);
#endif
    // Read from Steam's own list of its libraries, never guessed: Steam for
    // Linux keeps that list below the home folder, Steam for Windows where
    // the registry says.
    for (const launcher::SteamLibrary& library :
         launcher::findSteamLibraries(QDir::homePath().toStdString())) {
        // Each place names its library, so that two libraries' games and
        // Workshop folders can be told apart.
        const QString path = fromUtf8(library.path);
        // The cleaned path with native separators goes only into the names; add() gets the
        // library's path and cleans it itself.
        const QString shown = QDir::toNativeSeparators(QDir::cleanPath(path));
        places.add(QStringLiteral("Steam-Bibliothek %1").arg(shown), path);
        // The ArmA folder is offered only when the library names one; the Workshop folder is
        // always tried, and add() drops it if it does not exist.
        if (!library.armaFolder.empty())
            places.add(QStringLiteral("ArmA 3 (Steam, %1)").arg(shown),
                       fromUtf8(library.armaFolder));
        places.add(QStringLiteral("ArmA 3 Workshop (%1)").arg(shown),
                   fromUtf8(launcher::workshopFolderOf(library.path)));
    }
    return places.take();
}

QString desktopFolder() {
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
#else
    // Off Windows the desktop place is the home folder.
    return QDir::homePath();
#endif
}

QString browseForFolder(const QString& title, const QString& initialFolder, QWidget* owner,
                        bool statusLine, const QString& rootFolder, bool newDialogStyle,
                        bool includeFiles) {
    // The arguments are packed into a request, so both overloads take the same way through the
    // handler or the dialog.
    FolderBrowseRequest request;
    request.title = title;
    request.initialFolder = initialFolder;
    request.owner = owner;
    request.statusLine = statusLine;
    request.rootFolder = rootFolder;
    request.newDialogStyle = newDialogStyle;
    request.includeFiles = includeFiles;
    return browseForFolder(request);
}

QString browseForFolder(const FolderBrowseRequest& request) {
    // A copy, so the title can be cleared without touching the caller's request.
    FolderBrowseRequest shown = request;
    // "$" is the marker text of the status line; as a title it would be
    // mistaken for it.
    if (shown.statusLine && shown.title == QLatin1String("$"))
        shown.title.clear();
    // An installed handler answers in place of the dialog and gets the adjusted request.
    QString path = handler() ? handler()(shown) : showDialog(shown);
    // A path over kMaxBrowsePath characters counts as no choice, also when it comes from a
    // handler.
    if (path.size() > kMaxBrowsePath)
        return {};
    return path;
}

void setFolderBrowserHandler(FolderBrowserHandler replacement) {
    handler() = std::move(replacement);
}

// A given root is cleaned once; an empty root means there is none, and the places list is shown.
FolderBrowser::FolderBrowser(const FolderBrowseRequest& request)
    : QDialog(request.owner), includeFiles_(request.includeFiles),
      root_(request.rootFolder.isEmpty() ? QString() : QDir::cleanPath(request.rootFolder)) {
    setObjectName("Dateisuche");
    setWindowTitle(QStringLiteral("Ordner suchen"));
    setModal(true);
    setFont(platform::sansSerif());

    title_ = new QLabel(request.title, this);
    title_->setObjectName("Titel");
    title_->setWordWrap(true);
    // Plain text, so a title is never read as rich text.
    title_->setTextFormat(Qt::PlainText);

    model_ = new QFileSystemModel(this);
    // Read-only, so nothing can be renamed or deleted through the tree.
    model_->setReadOnly(true);
    // Sets the filter before any view uses the model; includeFiles_ is already set by then, so
    // files are listed when asked for.
    showHidden(false);

    auto* placesLabel = new QLabel(QStringLiteral("O&rte:"), this);
    places_ = new QListWidget(this);
    places_->setObjectName("Orte");
    places_->setAccessibleName(QStringLiteral("Orte"));
    // Middle elision, no horizontal scroll bar and the FittingDelegate together make a long name
    // shrink with "…" instead of scrolling.
    places_->setTextElideMode(Qt::ElideMiddle);
    places_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Adjust lays the lines out again when the list is resized, so the delegate is asked for sizes
    // at the new width.
    places_->setResizeMode(QListView::Adjust);
    places_->setItemDelegate(new FittingDelegate(places_));
    places_->setSelectionMode(QAbstractItemView::SingleSelection);
    placesLabel->setBuddy(places_);
    if (root_.isEmpty()) {
        for (const FolderPlace& place : folderPlaces()) {
            auto* item = new QListWidgetItem(place.name, places_);
            // The place's clean path, read back when the place is chosen.
            item->setData(Qt::UserRole, place.path);
            // The whole name, also where the list shows it cut, and the folder.
            item->setToolTip(place.name + QLatin1Char('\n') + QDir::toNativeSeparators(place.path));
            item->setData(Qt::AccessibleDescriptionRole, QDir::toNativeSeparators(place.path));
        }
    } else {
        // A given root is the top: nothing above it may be reached.
        placesLabel->hide();
        places_->hide();
    }

    auto* treeLabel = new QLabel(QStringLiteral("&Inhalt:"), this);
    tree_ = new QTreeView(this);
    tree_->setObjectName("Ordner");
    tree_->setAccessibleName(QStringLiteral("Inhalt"));
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    // Only the name column stays; the model's other columns are hidden.
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setSortingEnabled(true);
    // Sorting again whenever a folder finishes loading keeps every newly read folder in order.
    tree_->sortByColumn(0, Qt::AscendingOrder);
    // A folder listed after the first sort keeps the order it was read in
    // unless sorted again.
    connect(model_, &QFileSystemModel::directoryLoaded, this,
            [this] { model_->sort(0, Qt::AscendingOrder); });
    treeLabel->setBuddy(tree_);

    hidden_ =
        new QCheckBox(request.includeFiles ? QStringLiteral("&Versteckte Ordner und Dateien zeigen")
                                           : QStringLiteral("&Versteckte Ordner zeigen"),
                      this);
    hidden_->setObjectName("Versteckte");

    auto* pathLabel = new QLabel(request.includeFiles ? QStringLiteral("&Ordner oder Datei:")
                                                      : QStringLiteral("&Ordner:"),
                                 this);
    path_ = new QLineEdit(this);
    path_->setObjectName("Pfad");
    path_->setAccessibleName(request.includeFiles ? QStringLiteral("Ordner oder Datei")
                                                  : QStringLiteral("Ordner"));
    pathLabel->setBuddy(path_);
    // The completer has its own model rooted at the top of the file system, so completion reaches
    // any path, not only those below the tree's folder.
    auto* completion = new QCompleter(this);
    auto* completionModel = new QFileSystemModel(completion);
    completionModel->setRootPath(QString());
    // Without QDir::Hidden, completion never offers hidden entries, whatever the check box says.
    completionModel->setFilter(request.includeFiles
                                   ? QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot
                                   : QDir::AllDirs | QDir::NoDotAndDotDot);
    completion->setModel(completionModel);
    path_->setCompleter(completion);

    // The status label exists only when asked for; updateChoice and the layout check for it.
    if (request.statusLine) {
        status_ = new QLabel(this);
        status_->setObjectName("Status");
        status_->setTextFormat(Qt::PlainText);
    }

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName("OK");
    ok_->setDefault(true);
    // OK starts disabled; updateChoice enables it once the path box holds a path selectedPath
    // accepts.
    ok_->setEnabled(false);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName("Abbrechen");
    connect(ok_, &QPushButton::clicked, this, [this] {
        // The path is checked again on the click, so the dialog accepts only while the typed path
        // is still acceptable.
        if (!selectedPath().isEmpty())
            accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(tree_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FolderBrowser::treeSelectionChanged);
    connect(places_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FolderBrowser::placeSelectionChanged);
    // textChanged comes for typed text and for setText from the lists alike, so OK and the status
    // follow every change; textEdited comes only for typing.
    connect(path_, &QLineEdit::textChanged, this, &FolderBrowser::updateChoice);
    connect(path_, &QLineEdit::textEdited, this, &FolderBrowser::pathEdited);
    connect(hidden_, &QCheckBox::toggled, this, &FolderBrowser::showHidden);
    connect(tree_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // Double clicking a file chooses it; on a folder it only opens the folder.
        if (!model_->isDir(index) && ok_->isEnabled())
            accept();
    });

    auto* placesColumn = new QVBoxLayout;
    placesColumn->addWidget(placesLabel);
    placesColumn->addWidget(places_, 1);
    auto* treeColumn = new QVBoxLayout;
    treeColumn->addWidget(treeLabel);
    treeColumn->addWidget(tree_, 1);
    auto* lists = new QHBoxLayout;
    // The places' names are longer than the folders' names in the tree.
    lists->addLayout(placesColumn, 3);
    lists->addLayout(treeColumn, 2);

    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(pathLabel);
    pathRow->addWidget(path_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(hidden_);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addLayout(lists, 1);
    layout->addLayout(pathRow);
    if (status_)
        layout->addWidget(status_);
    layout->addLayout(buttons);

    // Tab goes from the path box through places, tree, check box, OK and Cancel.
    setTabOrder(path_, places_);
    setTabOrder(places_, tree_);
    setTabOrder(tree_, hidden_);
    setTabOrder(hidden_, ok_);
    setTabOrder(ok_, cancel_);

    // Narrower when a root is given, as the places list is hidden then.
    const QSize size(platform::px(root_.isEmpty() ? 600 : 340), platform::px(400));
    // The new style may be resized down to the starting size; the old style keeps a fixed size.
    if (request.newDialogStyle) {
        setSizeGripEnabled(true);
        setMinimumSize(size);
        resize(size);
    } else {
        setFixedSize(size);
    }

    // Without a root the tree opens at the desktop folder, which is the home folder off Windows.
    showFolder(root_.isEmpty() ? desktopFolder() : root_);
    if (!request.initialFolder.isEmpty())
        selectPath(request.initialFolder);
    // The path box has the focus: a pasted path is taken at once, and no line
    // of the lists gets marked just by receiving the focus.
    path_->setFocus();
}

void FolderBrowser::showFolder(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    // Setting the root path makes the model load that folder; the index taken after it belongs to
    // that folder.
    model_->setRootPath(clean);
    tree_->setRootIndex(model_->index(clean));
}

void FolderBrowser::showHidden(bool shown) {
    // NoDotAndDotDot keeps "." and ".." out of the tree.
    QDir::Filters filters = QDir::AllDirs | QDir::NoDotAndDotDot;
    if (includeFiles_)
        filters |= QDir::Files;
    if (shown)
        filters |= QDir::Hidden;
    model_->setFilter(filters);
}

QString FolderBrowser::selectedPath() const {
    QString typed = path_->text().trimmed();
    if (typed.isEmpty())
        return {};
    // "~" and "~/…" become the home folder; "~name" is not expanded, and being relative it is
    // refused below.
    if (typed == QLatin1String("~") || typed.startsWith(QLatin1String("~/")))
        typed = QDir::homePath() + typed.mid(1);
    // A relative path has no folder to be relative to, so it counts as no choice.
    if (!QDir::isAbsolutePath(typed))
        return {};
    const QFileInfo info(typed);
    // Without includeFiles an existing file is refused just like a missing path.
    if (!info.exists() || (!includeFiles_ && !info.isDir()))
        return {};
    const QString clean = QDir::cleanPath(info.absoluteFilePath());
    // The check is made on the cleaned path: with root "/games", "/games/../etc" cleans to "/etc"
    // and is refused.
    if (!root_.isEmpty() && !isWithin(clean, root_))
        return {};
    const QString path = QDir::toNativeSeparators(clean);
    // The length is measured on the native form the caller receives.
    if (path.size() > kMaxBrowsePath)
        return {};
    return path;
}

void FolderBrowser::selectPath(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    const QFileInfo info(clean);
    if (!info.exists() || (!includeFiles_ && !info.isDir()))
        return;
    const QString shown = model_->filePath(tree_->rootIndex());
    // Without a root, a path that is the shown folder itself or lies outside it makes the tree
    // show its parent folder, so the path appears as a line.
    if (root_.isEmpty() && (clean == shown || !isWithin(clean, shown)))
        showFolder(info.absolutePath());
    const QModelIndex index = model_->index(clean);
    // The model may not have that entry yet; then nothing is selected.
    if (!index.isValid())
        return;
    // Making it current selects it, and treeSelectionChanged then writes it into the path box.
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
}

// An index outside the list is ignored.
void FolderBrowser::choosePlace(int index) {
    if (QListWidgetItem* item = places_->item(index))
        places_->setCurrentItem(item);
}

void FolderBrowser::treeSelectionChanged() {
    const QModelIndexList chosen = tree_->selectionModel()->selectedRows();
    if (chosen.isEmpty())
        return;
    // Clearing the places makes placeSelectionChanged see an empty selection and return.
    places_->clearSelection();
    // setText fires textChanged but not textEdited, so updateChoice runs while pathEdited does not
    // clear the selection again.
    path_->setText(QDir::toNativeSeparators(model_->filePath(chosen.first())));
}

void FolderBrowser::placeSelectionChanged() {
    const QList<QListWidgetItem*> chosen = places_->selectedItems();
    if (chosen.isEmpty())
        return;
    const QString path = chosen.first()->data(Qt::UserRole).toString();
    // With the tree cleared, treeSelectionChanged sees nothing chosen and leaves the path box
    // alone.
    tree_->clearSelection();
    showFolder(path);
    path_->setText(QDir::toNativeSeparators(path));
}

void FolderBrowser::pathEdited() {
    // Typing makes the typed path the choice, not what the lists had marked.
    const QSignalBlocker treeQuiet(tree_->selectionModel());
    const QSignalBlocker placesQuiet(places_->selectionModel());
    tree_->clearSelection();
    places_->clearSelection();
    tree_->viewport()->update();
    places_->viewport()->update();
}

void FolderBrowser::updateChoice() {
    const QString path = selectedPath();
    ok_->setEnabled(!path.isEmpty());
    if (!status_)
        return;
    if (path.isEmpty()) {
        status_->clear();
        return;
    }
    const QString prefix = QStringLiteral("Auswahl: ");
    const QFontMetrics metrics(status_->font());
    // The room left after the prefix; the path is cut in its middle to fit, keeping its start and
    // its end in view.
    const int available = status_->width() - metrics.horizontalAdvance(prefix);
    status_->setText(prefix + metrics.elidedText(path, Qt::ElideMiddle, available));
}

} // namespace sarnhold
