#include "comparisonmodel.h"

#include "comparison.h"
#include "qtext.h"

namespace {

QStringList toQStrings(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const std::string& text : texts)
        list.append(toQString(text));
    return list;
}

} // namespace

TComparisonModel::TComparisonModel(const TComparison& comparison, QObject* parent)
    : QAbstractTableModel(parent), comparison_(comparison), header_(toQStrings(comparisonHeader()))
{
    for (const TComparisonRow& row : comparison_.rows())
        rows_.push_back(toQStrings(comparisonCells(row)));
}

int TComparisonModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TComparisonModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(header_.size());
}

QString TComparisonModel::text(int row, int column) const
{
    return rows_.at(static_cast<std::size_t>(row)).at(column);
}

QVariant TComparisonModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: return text(index.row(), index.column());
    case Qt::TextAlignmentRole: return index.column() == 0 ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant TComparisonModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= header_.size())
        return {};
    return header_.at(section);
}

void TComparisonModel::refresh()
{
    std::vector<QStringList> rows;
    for (const TComparisonRow& row : comparison_.rows())
        rows.push_back(toQStrings(comparisonCells(row)));
    if (rows == rows_)
        return;
    rows_ = std::move(rows);
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
}
