#include "logview.h"

#include "logtablemodel.h"
#include "qtext.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <map>

namespace {

constexpr int cellPadding = 12;
constexpr int widestColumn = 400;
constexpr int decorationRoom = 22;

QString escapedCell(QString text)
{
    text.replace(u'\\', QStringLiteral("\\\\"));
    text.replace(u'\t', QStringLiteral("\\t"));
    text.replace(u'\n', QStringLiteral("\\n"));
    text.replace(u'\r', QStringLiteral("\\r"));
    return text;
}

} // namespace

TLogView::TLogView(TLogTableModel& model, QWidget* parent) : QTableView(parent), model_(model)
{
    setObjectName(QStringLiteral("logView"));
    setModel(&model_);
    setSelectionBehavior(SelectRows);
    setSelectionMode(ExtendedSelection);
    setWordWrap(false);
    setAlternatingRowColors(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    sizeColumnsToHeaders();
    if (model_.rowCount() > 0)
        widenForRow(model_.rowCount() - 1);
}

// Column widths come from texts whose width is known in advance (headers,
// the tick numbers a full log reaches, the status words) and from the
// newest rows of each refresh, which hold every listed task's name as it
// is now; measuring every row would cost more than the ticks themselves.
void TLogView::sizeColumnsToHeaders()
{
    for (int column = 0; column < model_.columnCount(); ++column)
        horizontalHeader()->resizeSection(column, 0);
    for (int column = 0; column < model_.columnCount(); ++column)
        widenColumn(column, model_.headerData(column, Qt::Horizontal).toString());
    widenColumn(TLogTableModel::tickColumn, QStringLiteral("8888888"));
    widenColumn(TLogTableModel::priorityColumn, QStringLiteral("-32768"));
    for (const char* word : {"Выполняется", "Ожидает", "Готов"})
        widenColumn(TLogTableModel::statusColumn, QString::fromUtf8(word) + QString(3, u' '));
    horizontalHeader()->resizeSection(
        TLogTableModel::statusColumn, horizontalHeader()->sectionSize(TLogTableModel::statusColumn) + decorationRoom);
}

void TLogView::widenColumn(int column, const QString& text)
{
    const int wanted = std::min(widestColumn, fontMetrics().horizontalAdvance(text) + cellPadding);
    if (wanted > horizontalHeader()->sectionSize(column))
        horizontalHeader()->resizeSection(column, wanted);
}

// A name too short to be wider than the column, even in the font's widest
// characters, is not measured.
void TLogView::widenForRow(int row)
{
    const int nameWidth = horizontalHeader()->sectionSize(TLogTableModel::nameColumn);
    const QString name = shownPart(model_.text(row, TLogTableModel::nameColumn), 200);
    if (nameWidth < widestColumn && name.size() * fontMetrics().maxWidth() + cellPadding > nameWidth)
        widenColumn(TLogTableModel::nameColumn, name);
    widenColumn(TLogTableModel::timeColumn, model_.text(row, TLogTableModel::timeColumn));
}

void TLogView::startOver()
{
    model_.startOver();
    sizeColumnsToHeaders();
}

bool TLogView::followsNewest() const
{
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

void TLogView::refresh()
{
    const bool following = followsNewest();
    const int firstNew = model_.rowCount();
    if (!model_.refresh())
        return;
    const int last = model_.rowCount() - 1;
    constexpr int measuredRows = 1000;
    for (int row = last; row >= firstNew && row > last - measuredRows; --row)
        widenForRow(row);
    if (following)
        scrollToBottom();
}

void TLogView::selectRows(int first, int last)
{
    if (first > last || first < 0 || last >= model_.rowCount())
        return;
    const QItemSelection rows(model_.index(first, 0), model_.index(last, model_.columnCount() - 1));
    selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selectionModel()->setCurrentIndex(model_.index(first, 0), QItemSelectionModel::NoUpdate);
    scrollTo(model_.index(last, 0));
    scrollTo(model_.index(first, 0));
}

// Walks the selection's ranges rather than its indexes: a selection of a
// million rows would be five million indexes.
QString TLogView::selectedRowsAsTsv() const
{
    std::map<int, int> spans; // first row -> last row, merged
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        int top = range.top();
        int bottom = range.bottom();
        auto next = spans.lower_bound(top);
        if (next != spans.begin() && std::prev(next)->second >= top - 1)
            --next;
        while (next != spans.end() && next->first <= bottom + 1) {
            top = std::min(top, next->first);
            bottom = std::max(bottom, next->second);
            next = spans.erase(next);
        }
        spans.emplace(top, bottom);
    }
    QString tsv;
    for (const auto& [first, last] : spans) {
        for (int row = first; row <= last; ++row) {
            for (int column = 0; column < model_.columnCount(); ++column) {
                if (column > 0)
                    tsv += u'\t';
                tsv += escapedCell(model_.text(row, column));
            }
            tsv += u'\n';
        }
    }
    return tsv;
}

void TLogView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(selectedRowsAsTsv());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
