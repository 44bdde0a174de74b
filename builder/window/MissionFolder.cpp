// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/window/MissionFolder.h"

#include "builder/core/Description.h"
#include "builder/core/MissionPlaces.h"
#include "platform/window/Desktop.h"
#include "platform/window/FileDialogSettingsGuard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QListView>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <filesystem>
#include <iostream>
#include <system_error>

namespace vellmark::missionFolder {
namespace {

Chooser& chooser() {
    static Chooser replaced;
    return replaced;
}

QString quoted(const QString& path) {
    return QString::fromUtf8("„%1“").arg(QDir::toNativeSeparators(path));
}

// The roles under which Qt's file dialog keeps a place's address and whether
// it exists.
constexpr int kPlaceUrlRole = Qt::UserRole + 1;
constexpr int kPlaceEnabledRole = Qt::UserRole + 2;

QString placeOf(const QModelIndex& index) {
    return QDir::toNativeSeparators(index.data(kPlaceUrlRole).toUrl().toLocalFile());
}

// Draws the places of the dialog's side bar by the names that say which
// profile they belong to (the dialog itself would show "missions" for each)
// and gives each its full path as tooltip.
class PlaceNames : public QStyledItemDelegate {
  public:
    PlaceNames(QHash<QString, QString> names, QObject* parent)
        : QStyledItemDelegate(parent), names_(std::move(names)) {}

  protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (const QString name = names_.value(placeOf(index)); !name.isEmpty())
            option->text = name;
        const QVariant enabled = index.data(kPlaceEnabledRole);
        if (enabled.isValid() && !enabled.toBool())
            option->state &= ~QStyle::State_Enabled;
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() == QEvent::ToolTip && !placeOf(index).isEmpty()) {
            QToolTip::showText(event->globalPos(), placeOf(index), view);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

  private:
    QHash<QString, QString> names_;
};

// What a window's frame adds on each side at most: Windows 10's invisible
// resize borders (7 pixels), Wine's drawn ones (4), a window manager's.
constexpr int kFrameAllowance = 8;
// The side bar takes at most this part of the dialog; longer names of places
// are cut in the middle, their paths in the tooltips.
constexpr int kSidebarShare = 3;

// The screen area the dialog opens on.
QRect screenArea(const QWidget* owner) {
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Names the places in the dialog's side bar and makes it wide enough for
// the longest name, as far as the dialog stays within `widest` pixels.
void namePlaces(QFileDialog& dialog, int widest) {
    auto* sidebar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
    if (!sidebar || !sidebar->model())
        return;
    QHash<QString, QString> names;
    QAbstractItemModel* model = sidebar->model();
    int widestName = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        const QString place = placeOf(index);
        if (place.isEmpty())
            continue;
        const QString name = placeName(place);
        names.insert(place, name);
        // Screen readers read the model: it gets the same name and the path.
        model->setData(index, name, Qt::DisplayRole);
        model->setData(index, place, Qt::ToolTipRole);
        model->setData(index, place, Qt::AccessibleDescriptionRole);
        widestName = std::max(widestName, sidebar->fontMetrics().horizontalAdvance(name));
    }
    sidebar->setItemDelegate(new PlaceNames(names, sidebar));
    // A name too long for the side bar keeps its start and its end, which
    // tell the places apart: "missions (Profil …)" alike at the front.
    sidebar->setTextElideMode(Qt::ElideMiddle);
    // Room for the icon, the margins and the scroll bar beside the longest name.
    const int needed =
        std::min(widestName + sidebar->iconSize().width() + 48, widest / kSidebarShare);
    if (auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"))) {
        QList<int> sizes = splitter->sizes();
        if (sizes.size() == 2 && sizes[0] < needed) {
            const int total = sizes[0] + sizes[1];
            dialog.resize(std::min(widest, dialog.width() + std::max(0, needed + 360 - total)),
                          dialog.height());
            splitter->setSizes({needed, std::max(360, splitter->width() - needed)});
        }
    }
}

// Keeps the dialog within the screen area, frame included: no wider than
// the area less the frame, and a long folder in "Suchen in:" widens nothing.
void fitWithin(QFileDialog& dialog, const QRect& area) {
    if (auto* lookIn = dialog.findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        lookIn->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        lookIn->setMinimumContentsLength(20);
    }
    const int widest = area.width() - 2 * kFrameAllowance;
    if (dialog.width() > widest)
        dialog.resize(std::max(widest, dialog.minimumSizeHint().width()), dialog.height());
}

// Once the window system has framed the shown dialog: narrower by what its
// frame still stands out, and moved within the area.
void fitFrameWithin(QFileDialog& dialog, const QRect& area) {
    const QRect frame = dialog.frameGeometry();
    if (frame.width() > area.width())
        dialog.resize(std::max(dialog.minimumSizeHint().width(),
                               dialog.width() - (frame.width() - area.width())),
                      dialog.height());
    const QRect now = dialog.frameGeometry();
    const QPoint to = platform::placeWithin(now, area);
    if (to != now.topLeft())
        dialog.move(dialog.pos() + (to - now.topLeft()));
}

} // namespace

QString placeName(const QString& place) {
    return QString::fromStdString(builder::missionPlaceName(
        std::filesystem::path(QDir::fromNativeSeparators(place).toStdU16String())));
}

bool asksForFolder(const QStringList& arguments, const QString& working,
                   const QStringList& userFolders, const QString& program) {
    if (!arguments.isEmpty())
        return false;
    const QString here = QDir(working).canonicalPath();
    if (here.isEmpty())
        return false;
    const Qt::CaseSensitivity sameName =
#ifdef _WIN32
        Qt::CaseInsensitive;
#else
        Qt::CaseSensitive;
#endif
    for (const QString& folder : userFolders) {
        const QString own = folder.isEmpty() ? QString() : QDir(folder).canonicalPath();
        if (!own.isEmpty() && here.compare(own, sameName) == 0)
            return true;
    }
    const QString own = QDir(program).canonicalPath();
    return !own.isEmpty() &&
           (here.compare(own, sameName) == 0 || here.startsWith(own + u'/', sameName));
}

namespace {

// The user's own folders, where no mission belongs.
QStringList userFolders() {
    return {QDir::homePath(),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)};
}

} // namespace

bool asksForFolder(const QStringList& arguments) {
    return asksForFolder(arguments, QDir::currentPath(), userFolders(),
                         QCoreApplication::applicationDirPath());
}

QString descriptionFilePath() {
    std::error_code failed;
    const std::filesystem::path folder = std::filesystem::current_path(failed);
    if (failed) {
        return {};
    }
    return QDir::toNativeSeparators(
        QString::fromStdU16String((folder / builder::descriptionFileName(folder)).u16string()));
}

QString enter(const QString& folder) {
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.exists()) {
        return QString::fromUtf8("Den Ordner %1 gibt es nicht.").arg(quoted(folder));
    }
    if (!info.isDir()) {
        return QString::fromUtf8("%1 ist kein Ordner.").arg(quoted(folder));
    }
    const QString absolute = info.absoluteFilePath();
    if (!info.isWritable()) {
        return QString::fromUtf8("In den Ordner %1 kann Vellmark nicht schreiben.")
            .arg(quoted(absolute));
    }
    if (!QDir::setCurrent(absolute)) {
        return QString::fromUtf8("Der Ordner %1 lässt sich nicht öffnen.").arg(quoted(absolute));
    }
    return {};
}

int useArguments(const QStringList& arguments) {
    constexpr int kUsageFault = 2;
    if (arguments.isEmpty()) {
        return 0;
    }
    QString reason;
    if (arguments.size() > 1) {
        reason = QString::fromUtf8("Bitte nur einen Missionsordner angeben.");
    } else if (arguments.front().isEmpty()) {
        reason = QString::fromUtf8("Der Name des Missionsordners ist leer.");
    } else {
        reason = enter(arguments.front());
    }
    if (reason.isEmpty()) {
        return 0;
    }
    std::cerr << "vellmark: " << reason.toStdString() << "\n";
    platform::messageBox(nullptr, reason + QString::fromUtf8("\r\nVellmark wird beendet."),
                         QStringLiteral("Fehler"), platform::kMessageError);
    return kUsageFault;
}

QStringList places() {
    return places(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                  QDir::homePath());
}

QStringList places(const QString& userDocuments, const QString& home) {
    std::vector<std::filesystem::path> documents;
    if (!userDocuments.isEmpty()) {
        documents.emplace_back(userDocuments.toStdU16String());
    }
    for (const std::filesystem::path& proton :
         builder::protonDocumentsFolders(home.toStdU16String())) {
        documents.push_back(proton);
    }
    QStringList found;
    for (const std::filesystem::path& place : builder::missionPlaces(documents)) {
        found.append(QDir::toNativeSeparators(QString::fromStdU16String(place.u16string())));
    }
    return found;
}

QString choose(QWidget* owner, const QString& start) {
    if (chooser()) {
        return chooser()(owner, start);
    }
    const QStringList missionPlaces = places();
    // From the user's own folders or the program's, no mission's folder, the
    // dialog opens at the first place.
    const bool fromHome =
        asksForFolder({}, start, userFolders(), QCoreApplication::applicationDirPath());
    // Qt's shared settings stay as they were.
    const platform::FileDialogSettingsGuard untouched;
    QFileDialog dialog(owner, QString::fromUtf8("Missionsordner wählen"),
                       fromHome && !missionPlaces.isEmpty() ? missionPlaces.front() : start);
    // Qt's own dialog, which lists the places beside the folders on every
    // system.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QList<QUrl> sidebar;
    for (const QString& place : missionPlaces) {
        sidebar.append(QUrl::fromLocalFile(QDir::fromNativeSeparators(place)));
    }
    sidebar.append(QUrl::fromLocalFile(QDir::homePath()));
    sidebar.append(QUrl::fromLocalFile(start));
    dialog.setSidebarUrls(sidebar);
    dialog.setObjectName(QStringLiteral("folderDialog"));
    dialog.setFont(platform::sansSerif());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // German captions also where Qt's own German texts are not installed.
    dialog.setLabelText(QFileDialog::LookIn, QString::fromUtf8("Suchen in:"));
    dialog.setLabelText(QFileDialog::FileName, QString::fromUtf8("Ordner:"));
    dialog.setLabelText(QFileDialog::FileType, QString::fromUtf8("Dateityp:"));
    dialog.setLabelText(QFileDialog::Accept, QString::fromUtf8("&Wählen"));
    dialog.setLabelText(QFileDialog::Reject, QString::fromUtf8("Abbrechen"));
    const QRect area = screenArea(owner);
    if (area.isValid()) {
        fitWithin(dialog, area);
        namePlaces(dialog, area.width() - 2 * kFrameAllowance);
        QTimer::singleShot(0, &dialog, [&dialog, area] { fitFrameWithin(dialog, area); });
    } else {
        namePlaces(dialog, QWIDGETSIZE_MAX);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

void setChooser(Chooser replacement) {
    chooser() = std::move(replacement);
}

} // namespace vellmark::missionFolder
