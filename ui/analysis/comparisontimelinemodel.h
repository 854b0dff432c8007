#pragma once

#include "timelinecells.h"

#include <QAbstractTableModel>
#include <QBrush>
#include <QString>

#include <array>
#include <string>
#include <vector>

#include <optional>

class TComparison;

// Two timelines lane for lane, as a table: for every task in the order
// added, its row under the run's own rule and, beneath it, its row under
// the policy chosen; one column per tick. A cell carries its status's
// letter and colour, and says in words what it shows.
class TComparisonTimelineModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TComparisonTimelineModel(const TStatusLog& log, const TTaskStatistics& statistics, const TComparison& comparison,
        QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The comparison's row whose timeline goes under the rule's; 0 (the
    // rule itself) shows the rule's alone.
    void setPolicyRow(int row);
    int policyRow() const { return policyRow_; }
    // Takes up the lanes and ticks the run gained.
    void refresh();
    void startOver();

    // The status of a cell, none where the task was not listed.
    std::optional<TTaskStatus> statusAt(int row, int column) const;
    QString describe(int row, int column) const;
    // Whether the policy shown has levels: its running cells then show the
    // running task's level (1 the top) in place of the status's letter.
    bool showsLevels() const;

private:
    int rowsPerLane() const { return policyRow_ > 0 ? 2 : 1; }
    QString algorithmOfRow(int row) const;
    // The level of a running cell of the policy's row, else 0.
    int levelAt(int row, int column, const std::optional<TTaskStatus>& status) const;
    // Whether a lane was added or renamed since the last call.
    bool rememberNames();

    const TTaskStatistics& statistics_;
    TTimelineCells cells_;
    const TComparison& comparison_;
    std::array<QString, 3> letters_; // by status
    std::array<QBrush, 3> fills_;
    std::array<QBrush, 3> inks_;
    std::vector<std::string> names_; // of the lanes, as last shown
    int policyRow_ = 0;
    int lanes_ = 0;
    int ticks_ = 0;
};
