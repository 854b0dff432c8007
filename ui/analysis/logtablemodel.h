#pragma once

#include <QAbstractTableModel>

class TTaskStatistics;
class TStatusLog;

// The status log as a table: one row per written log row, with the tick it
// was written in before the log's four columns; the header texts are the
// log's row 0. Rows are read from the log when shown, never copied; new
// log rows are announced by refresh(), all of a refresh at once.
class TLogTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { tickColumn, nameColumn, priorityColumn, statusColumn, timeColumn, columns };

    TLogTableModel(const TStatusLog& log, const TTaskStatistics& statistics, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Announces the rows the log gained since the last call; false when it
    // gained none.
    bool refresh();
    // Starts again from the log as it is now, after the run was replaced.
    void startOver();

    // The log row a model row shows, and back.
    static int logRowOf(int modelRow) { return modelRow + 1; }
    static int modelRowOf(int logRow) { return logRow - 1; }
    QString text(int modelRow, int column) const;
    QColor statusColour(int modelRow) const;
    // The names the log's rows have, each once, in the order first written;
    // a name is given up to a length no column shows more of.
    int nameCount() const;
    QString nameText(int id) const;
    static bool alignedRight(int column) { return column == tickColumn || column == priorityColumn; }

private:
    const TStatusLog& log_;
    const TTaskStatistics& statistics_;
    int announcedRows_ = 0;
};
