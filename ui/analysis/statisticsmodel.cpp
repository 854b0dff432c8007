#include "statisticsmodel.h"

#include "qtext.h"
#include "runmeasures.h"
#include "taskstatistics.h"

#include <optional>

namespace {

const char* const headers[] = {"Задача", "Добавлена", "Первый выбор", "Покинула список", "Готов", "Ожидает",
    "Выполняется", "Прерываний", "Дольше всего «Готов»", "Отклик", "Оборот"};

std::optional<int> figureOf(const TTaskRecord& record, int column)
{
    switch (column) {
    case TStatisticsModel::addedColumn: return record.addedAtTick;
    case TStatisticsModel::firstChosenColumn: return record.firstChosenAtTick;
    case TStatisticsModel::leftColumn: return record.leftAtTick;
    case TStatisticsModel::readyColumn: return waitingTicks(record);
    case TStatisticsModel::waitingColumn: return record.waitingTicks;
    case TStatisticsModel::runningColumn: return record.runningTicks;
    case TStatisticsModel::cutsColumn: return record.cuts;
    case TStatisticsModel::longestReadyColumn: return record.longestReadyRun;
    case TStatisticsModel::responseColumn: return responseTicks(record);
    case TStatisticsModel::turnaroundColumn: return turnaroundTicks(record);
    default: return std::nullopt;
    }
}

} // namespace

TStatisticsModel::TStatisticsModel(const TTaskStatistics& statistics, QObject* parent)
    : QAbstractTableModel(parent), statistics_(statistics),
      announcedTasks_(static_cast<int>(statistics.records().size()))
{
}

int TStatisticsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : announcedTasks_ + 1;
}

int TStatisticsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns;
}

QString TStatisticsModel::recordText(const TTaskRecord& record, int column) const
{
    if (column == taskColumn)
        return toQString(record.task->name);
    const std::optional<int> figure = figureOf(record, column);
    return figure ? QString::number(*figure) : QString();
}

// The mean over the tasks that have the figure: a task never chosen has
// no first choice to average.
QString TStatisticsModel::averageText(int column) const
{
    if (column == taskColumn)
        return QStringLiteral("Среднее");
    TMean mean;
    for (int row = 0; row < announcedTasks_; ++row) {
        if (const std::optional<int> figure = figureOf(statistics_.records()[static_cast<std::size_t>(row)], column))
            mean.add(*figure);
    }
    return toQString(mean.text());
}

QString TStatisticsModel::text(int row, int column) const
{
    if (row == averagesRow())
        return averageText(column);
    return recordText(statistics_.records()[static_cast<std::size_t>(row)], column);
}

QVariant TStatisticsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case Qt::DisplayRole: return shownPart(text(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        return index.column() == taskColumn ? QVariant() : QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default: return {};
    }
}

// A row's header is its task's name (the view hides it), so that a screen
// reader names the task first when it reads a row or a cell of it.
QVariant TStatisticsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section >= 0 && section < rowCount() ? data(index(section, taskColumn)) : QVariant();
    if (section < 0 || section >= columns)
        return {};
    return QString::fromUtf8(headers[section]);
}

void TStatisticsModel::startOver()
{
    beginResetModel();
    announcedTasks_ = static_cast<int>(statistics_.records().size());
    endResetModel();
}

void TStatisticsModel::refresh()
{
    const int tasks = static_cast<int>(statistics_.records().size());
    if (tasks > announcedTasks_) {
        beginInsertRows({}, announcedTasks_, tasks - 1);
        announcedTasks_ = tasks;
        endInsertRows();
    }
    emit dataChanged(index(0, 0), index(rowCount() - 1, columns - 1), {Qt::DisplayRole});
}
