#include "logtablemodel.h"

#include "qtext.h"
#include "statuscolours.h"
#include "statuslog.h"
#include "taskstatistics.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

TLogTableModel::TLogTableModel(const TStatusLog& log, const TTaskStatistics& statistics, QObject* parent)
    : QAbstractTableModel(parent), log_(log), statistics_(statistics), announcedRows_(log.rowCount() - 1)
{
}

int TLogTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : announcedRows_;
}

int TLogTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns;
}

QString TLogTableModel::text(int modelRow, int column) const
{
    const int row = logRowOf(modelRow);
    if (column == tickColumn)
        return QString::number(statistics_.tickOfRow(row));
    return toQString(log_.cell(column - nameColumn, row));
}

int TLogTableModel::nameCount() const
{
    return static_cast<int>(log_.nameCount());
}

QString TLogTableModel::nameText(int id) const
{
    constexpr std::size_t shownBytes = 1024;
    const std::string& name = log_.nameAt(static_cast<std::size_t>(id));
    return shownPart(toQString(name.size() <= shownBytes ? name : name.substr(0, shownBytes)), 200);
}

QColor TLogTableModel::statusColour(int modelRow) const
{
    return statusColours(log_.statusAt(logRowOf(modelRow)), QGuiApplication::palette().color(QPalette::Base)).fill;
}

QVariant TLogTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case Qt::DisplayRole: return shownPart(text(index.row(), index.column()));
    case Qt::ToolTipRole:
        return index.column() == nameColumn ? tipText(toQString(log_.cell(0, logRowOf(index.row())))) : QVariant();
    case Qt::DecorationRole: return index.column() == statusColumn ? statusColour(index.row()) : QVariant();
    case Qt::TextAlignmentRole:
        return alignedRight(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default: return {};
    }
}

QVariant TLogTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns)
        return {};
    if (section == tickColumn)
        return QStringLiteral("Такт");
    return toQString(log_.cell(section - nameColumn, 0));
}

void TLogTableModel::startOver()
{
    beginResetModel();
    announcedRows_ = log_.rowCount() - 1;
    endResetModel();
}

bool TLogTableModel::refresh()
{
    const int rows = log_.rowCount() - 1;
    if (rows == announcedRows_)
        return false;
    beginInsertRows({}, announcedRows_, rows - 1);
    announcedRows_ = rows;
    endInsertRows();
    return true;
}
