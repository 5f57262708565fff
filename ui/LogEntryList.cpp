// SPDX-License-Identifier: MIT
#include "LogEntryList.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shows log entries as rows of a tree, with one check box per kind that hides or shows its rows.
// Fill stores in each row the entry's log line and the index of its kind; the signals hand out the
// first, and ApplyKinds compares the second with the check boxes. Filling and clearing are silent,
// so Chosen follows only a later change of the current row.
constexpr int LineRole = Qt::UserRole;
constexpr int KindRole = Qt::UserRole + 1;

// The result indexes Kinds, so it must keep the order of the names in the constructor. Whatever is
// neither an error nor a warning falls under the boxes.
int KindIndex(TexLineKind kind) {
    return kind == TexLineKind::Error ? 0 : kind == TexLineKind::Warning ? 1 : 2;
}

// Enter on an entry is its activation, as a double click is.
class EntryTree : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Returning here keeps the base class from activating the item a second time on platforms
    // where Enter already does so.
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            currentItem() != nullptr) {
            emit itemActivated(currentItem(), 0);
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }
};

} // namespace

TLogEntryList::TLogEntryList(QWidget* parent) : QWidget(parent) {
    auto* kinds = new QHBoxLayout;
    kinds->setContentsMargins(4, 0, 4, 0);
    const QString names[] = {tr("エラー"), tr("警告"), tr("ボックス")};
    const char* const objectNames[] = {"ErrorKind", "WarningKind", "BoxKind"};
    for (std::size_t i = 0; i < Kinds.size(); ++i) {
        Kinds[i] = new QCheckBox(names[i], this);
        Kinds[i]->setObjectName(QLatin1String(objectNames[i]));
        // Checked before the signal is connected: ApplyKinds uses Tree, which is still null here.
        Kinds[i]->setChecked(true);
        connect(Kinds[i], &QCheckBox::toggled, this, &TLogEntryList::ApplyKinds);
        kinds->addWidget(Kinds[i]);
    }
    kinds->addStretch();

    Tree = new EntryTree(this);
    Tree->setObjectName(QStringLiteral("Tree"));
    Tree->setColumnCount(4);
    Tree->setHeaderLabels({tr("種類"), tr("ファイル"), tr("行"), tr("内容")});
    Tree->setRootIsDecorated(false);
    Tree->setUniformRowHeights(true);
    Tree->header()->setStretchLastSection(true);
    connect(Tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The current item becomes null when none is left, and then there is no line to show.
        if (item != nullptr) {
            emit Chosen(item->data(0, LineRole).toULongLong());
        }
    });
    connect(Tree, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        emit Activated(item->data(0, LineRole).toULongLong());
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(kinds);
    layout->addWidget(Tree);
}

void TLogEntryList::Fill(const std::vector<LogDocument::Entry>& entries, LogDocument* document) {
    // Blocks the tree's signals until the method returns, so replacing the rows doesn't make the
    // view jump to some entry.
    const QSignalBlocker blocker(Tree);
    Tree->clear();
    QList<QTreeWidgetItem*> items;
    for (const LogDocument::Entry& entry : entries) {
        auto* item = new QTreeWidgetItem;
        const int kind = KindIndex(entry.kind);
        item->setText(0, Kinds[static_cast<std::size_t>(kind)]->text());
        item->setText(1, document->DecodeText(entry.place.file));
        // A place without a line number has 0, shown as an empty cell. This is the line in the
        // source; the one stored under LineRole is the line in the log.
        item->setText(2, entry.place.line > 0 ? QString::number(entry.place.line) : QString());
        item->setText(3, document->DecodeText(entry.place.message));
        item->setData(0, LineRole, QVariant::fromValue<qulonglong>(entry.line));
        item->setData(0, KindRole, kind);
        items << item;
    }
    Tree->addTopLevelItems(items);
    Tree->resizeColumnToContents(0);
    Tree->resizeColumnToContents(2);
    // Must follow the insertion, as hiding has no effect on an item that isn't in a tree yet. It
    // makes boxes unchecked earlier count for the new rows too.
    ApplyKinds();
}

void TLogEntryList::Clear() {
    const QSignalBlocker blocker(Tree);
    Tree->clear();
}

// Rows are hidden, not removed, so checking a box again brings them back in their places without
// another Fill.
void TLogEntryList::ApplyKinds() {
    for (int i = 0; i < Tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = Tree->topLevelItem(i);
        const auto kind = static_cast<std::size_t>(item->data(0, KindRole).toInt());
        item->setHidden(!Kinds[kind]->isChecked());
    }
}
