#include "Dateisuche.h"

#include "platform/window/Desktop.h"

#include <QDir>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeView>
#include <QVBoxLayout>

namespace sarnhold {

namespace {

FolderBrowserHandler& handler() {
    static FolderBrowserHandler current;
    return current;
}

QString showDialog(const FolderBrowseRequest& request) {
    FolderBrowserDialog dialog(request);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedPath();
}

} // namespace

QString desktopFolder() {
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
#else
    return QDir::homePath();
#endif
}

QString browseForFolder(const QString& title, const QString& initialFolder, QWidget* owner,
                        bool statusLine, const QString& rootFolder, bool newDialogStyle,
                        bool includeFiles) {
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
    FolderBrowseRequest shown = request;
    // "$" is the marker text of the status line; as a title it would be
    // mistaken for it.
    if (shown.statusLine && shown.title == QLatin1String("$"))
        shown.title.clear();
    QString path = handler() ? handler()(shown) : showDialog(shown);
    if (path.size() > kMaxBrowsePath)
        return {};
    return path;
}

void setFolderBrowserHandler(FolderBrowserHandler replacement) {
    handler() = std::move(replacement);
}

FolderBrowserDialog::FolderBrowserDialog(const FolderBrowseRequest& request)
    : QDialog(request.owner), includeFiles_(request.includeFiles) {
    setObjectName("Dateisuche");
    setWindowTitle(QStringLiteral("Ordner suchen"));
    setModal(true);
    setFont(platform::sansSerif());

    title_ = new QLabel(request.title, this);
    title_->setObjectName("Titel");
    title_->setWordWrap(true);
    title_->setTextFormat(Qt::PlainText);

    model_ = new QFileSystemModel(this);
    QDir::Filters filters = QDir::AllDirs | QDir::NoDotAndDotDot;
    if (request.includeFiles)
        filters |= QDir::Files;
    model_->setFilter(filters);
    model_->setReadOnly(true);
    const QString root =
        QDir::cleanPath(request.rootFolder.isEmpty() ? desktopFolder() : request.rootFolder);
    model_->setRootPath(root);

    tree_ = new QTreeView(this);
    tree_->setObjectName("Ordner");
    tree_->setModel(model_);
    tree_->setRootIndex(model_->index(root));
    tree_->setHeaderHidden(true);
    for (int column = 1; column < model_->columnCount(); ++column)
        tree_->hideColumn(column);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setSortingEnabled(false);
    model_->sort(0, Qt::AscendingOrder);

    if (request.statusLine) {
        status_ = new QLabel(this);
        status_->setObjectName("Status");
        status_->setTextFormat(Qt::PlainText);
    }

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName("OK");
    ok_->setDefault(true);
    ok_->setEnabled(false);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName("Abbrechen");
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FolderBrowserDialog::selectionChanged);
    connect(tree_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        // Double clicking a file chooses it; on a folder it only opens the folder.
        if (!model_->isDir(index) && ok_->isEnabled())
            accept();
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addWidget(tree_, 1);
    if (status_)
        layout->addWidget(status_);
    layout->addLayout(buttons);

    const QSize size(platform::px(320), platform::px(320));
    if (request.newDialogStyle) {
        setSizeGripEnabled(true);
        setMinimumSize(size);
        resize(size);
    } else {
        setFixedSize(size);
    }

    if (!request.initialFolder.isEmpty())
        selectPath(request.initialFolder);
    tree_->setFocus();
}

QString FolderBrowserDialog::selectedPath() const {
    const QModelIndex index = tree_->currentIndex();
    if (!index.isValid())
        return {};
    if (!includeFiles_ && !model_->isDir(index))
        return {};
    const QString path = QDir::toNativeSeparators(model_->filePath(index));
    if (path.isEmpty() || path.size() > kMaxBrowsePath)
        return {};
    return path;
}

void FolderBrowserDialog::selectPath(const QString& path) {
    const QModelIndex index = model_->index(QDir::cleanPath(path));
    if (!index.isValid() || (!includeFiles_ && !model_->isDir(index)))
        return;
    tree_->setCurrentIndex(index);
    tree_->scrollTo(index);
}

void FolderBrowserDialog::selectionChanged() {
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
    const int available = status_->width() - metrics.horizontalAdvance(prefix);
    status_->setText(prefix + metrics.elidedText(path, Qt::ElideMiddle, available));
}

} // namespace sarnhold
