// SPDX-License-Identifier: GPL-3.0-or-later
#include "builder/window/MissionCheckDialog.h"

#include "platform/window/Desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace vellmark {
namespace {

using platform::px;

QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The list of findings: Ctrl+C copies every selected row, not only the
// current one as item views do on their own.
class FindingList : public QTreeWidget {
  public:
    using QTreeWidget::QTreeWidget;
    MissionCheckDialog* dialog = nullptr;

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event == QKeySequence::Copy) {
            dialog->copySelected();
            event->accept();
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }

    // Each row as high as its text needs, wrapped at the width the list
    // shows: a tree view measures its rows without wrapping, and would cut a
    // long finding at its one line.
    void resizeEvent(QResizeEvent* event) override {
        QTreeWidget::resizeEvent(event);
        fitRows();
    }

  private:
    void fitRows() {
        // Narrower than the row by the margins the style draws the text in,
        // and a little more, so that the measured lines are never fewer than
        // the drawn ones.
        const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
        const int width = viewport()->width() - 2 * margin - px(6);
        if (width <= 0) {
            return;
        }
        const QFontMetrics metrics(font());
        for (int i = 0; i < topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = topLevelItem(i);
            const int height =
                metrics
                    .boundingRect(QRect(0, 0, width, 1 << 20),
                                  Qt::TextWordWrap | Qt::TextWrapAnywhere, row->text(0))
                    .height() +
                px(4);
            if (row->sizeHint(0).height() != height) {
                // A size hint needs a valid width too; the column's is taken.
                row->setSizeHint(0, QSize(width, height));
            }
        }
    }
};

missionCheck::Handler& handler() {
    static missionCheck::Handler shown;
    return shown;
}

} // namespace

MissionCheckDialog::MissionCheckDialog(QWidget* owner, const QString& summary,
                                       const QStringList& findings)
    : QDialog(owner) {
    setObjectName(QStringLiteral("missionCheckDialog"));
    setWindowTitle(text("Mission prüfen"));
    setFont(platform::sansSerif());
    setAccessibleDescription(summary);

    summary_ = new QLabel(summary, this);
    summary_->setObjectName(QStringLiteral("summary"));
    summary_->setWordWrap(true);
    summary_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* list = new FindingList(this);
    list->dialog = this;
    list_ = list;
    list_->setObjectName(QStringLiteral("findings"));
    list_->setAccessibleName(text("Befunde"));
    list_->setColumnCount(1);
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A long finding wraps into further lines of its row; nothing is cut.
    list_->setWordWrap(true);
    list_->setTextElideMode(Qt::ElideNone);
    list_->setUniformRowHeights(false);
    list_->header()->setStretchLastSection(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (const QString& finding : findings) {
        auto* row = new QTreeWidgetItem(list_, QStringList{finding});
        row->setData(0, Qt::AccessibleTextRole, finding);
        row->setToolTip(0, finding);
    }
    summary_->setBuddy(list_);

    copy_ = new QPushButton(text("&Kopieren"), this);
    copy_->setObjectName(QStringLiteral("copy"));
    copy_->setAutoDefault(false);
    copyAll_ = new QPushButton(text("&Alle kopieren"), this);
    copyAll_->setObjectName(QStringLiteral("copyAll"));
    copyAll_->setAutoDefault(false);
    auto* close = new QPushButton(text("&Schließen"), this);
    close->setObjectName(QStringLiteral("close"));
    close->setDefault(true);
    connect(copy_, &QPushButton::clicked, this, &MissionCheckDialog::copySelected);
    connect(copyAll_, &QPushButton::clicked, this, &MissionCheckDialog::copyAll);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(copy_);
    buttons->addWidget(copyAll_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary_);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    if (findings.isEmpty()) {
        // Nothing to go through: the sentence and the button to close.
        list_->hide();
        copy_->hide();
        copyAll_->hide();
        close->setFocus();
    } else {
        list_->setCurrentItem(list_->topLevelItem(0));
        list_->setFocus();
        // The copy button works on the selection; without one it has nothing.
        connect(list_, &QTreeWidget::itemSelectionChanged, this,
                [this] { copy_->setEnabled(!list_->selectedItems().isEmpty()); });
    }

    // Room for a good number of findings, and never more than the screen:
    // a window of 1024 x 768 holds it whole.
    QSize size(px(720), findings.isEmpty() ? px(150) : px(440));
    if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableGeometry().size() - QSize(px(40), px(60));
        size = size.boundedTo(room);
    }
    resize(size.expandedTo(minimumSizeHint()));
}

void MissionCheckDialog::copySelected() const {
    QStringList lines;
    // In the order of the list, whatever order they were selected in.
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        if (list_->topLevelItem(i)->isSelected()) {
            lines.append(list_->topLevelItem(i)->text(0));
        }
    }
    if (!lines.isEmpty()) {
        QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
    }
}

void MissionCheckDialog::copyAll() const {
    QStringList lines;
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        lines.append(list_->topLevelItem(i)->text(0));
    }
    if (!lines.isEmpty()) {
        QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
    }
}

namespace missionCheck {

QString findingText(const builder::MissionFinding& finding) {
    if (finding.line <= 0) {
        return text(finding.file) + text(": ") + text(finding.text);
    }
    return text("%1, Zeile %2: %3")
        .arg(text(finding.file))
        .arg(finding.line)
        .arg(text(finding.text));
}

QStringList findingTexts(const std::vector<builder::MissionFinding>& findings) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(findings.size()));
    for (const builder::MissionFinding& finding : findings) {
        texts.append(findingText(finding));
    }
    return texts;
}

QString summary(const QString& descriptionFile, qsizetype findingCount, bool afterWrite) {
    const QString file = text("„") + QDir::toNativeSeparators(descriptionFile) + text("“");
    if (findingCount == 0) {
        return text("Keine Befunde: In %1 und den Dateien, die sie einbindet, hat Vellmark "
                    "nichts gefunden, woran das Spiel scheitern würde.")
            .arg(file);
    }
    const QString count =
        findingCount == 1 ? text("1 Befund") : text("%1 Befunde").arg(findingCount);
    const QString found =
        text("Die Prüfung von %1 und den Dateien, die sie einbindet, ergab %2:").arg(file, count);
    return afterWrite ? text("Die Änderungen sind geschrieben. ") + found : found;
}

void show(QWidget* owner, const QString& summary, const QStringList& findings) {
    if (handler()) {
        handler()(owner, summary, findings);
        return;
    }
    MissionCheckDialog dialog(owner, summary, findings);
    dialog.exec();
}

Handler setHandler(Handler shown) {
    return std::exchange(handler(), std::move(shown));
}

} // namespace missionCheck
} // namespace vellmark
