#pragma once

#include <QAbstractTableModel>

class TTaskStatistics;
struct TTaskRecord;

// The per-task statistics as a table, one row per task in the order added
// and a last row of averages: when it was added, first chosen and left
// the list (in ticks), how many ticks it was logged "Готов", "Ожидает"
// and "Выполняется", how many of its runs were cut, its longest unbroken
// "Готов" stretch, and its response and turnaround (runmeasures.h).
class TStatisticsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        taskColumn,
        addedColumn,
        firstChosenColumn,
        leftColumn,
        readyColumn,
        waitingColumn,
        runningColumn,
        cutsColumn,
        longestReadyColumn,
        responseColumn,
        turnaroundColumn,
        columns
    };

    explicit TStatisticsModel(const TTaskStatistics& statistics, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Announces the tasks added since the last call and tells the views
    // that every figure may have changed.
    void refresh();
    // Starts again from the statistics as they are now, after the run was replaced.
    void startOver();

    int averagesRow() const { return announcedTasks_; }
    QString text(int row, int column) const;

private:
    QString recordText(const TTaskRecord& record, int column) const;
    QString averageText(int column) const;

    const TTaskStatistics& statistics_;
    int announcedTasks_ = 0;
};
