#pragma once

#include <QTableView>

class TLogTableModel;

// The status log, readable: a table view with the tick of every row, a
// header that stays, columns as wide as their texts, and the newest row
// kept in view while the run goes on, unless the user has scrolled away
// from it. Ctrl+C copies the selected rows as tab-separated text.
//
// Qt's own view is enough here: with fixed sections it lays out nothing
// per row, so a refresh costs the same at any length of the log.
class TLogView : public QTableView {
    Q_OBJECT
public:
    explicit TLogView(TLogTableModel& model, QWidget* parent = nullptr);

    // Takes up the log's new rows; follows them when the newest row showed.
    void refresh();
    // Starts again from the log as it is now, after the run was replaced.
    void startOver();
    // Whether the last row is in view, so that new rows will be followed.
    bool followsNewest() const;
    // Selects model rows `first` to `last` and brings them into view.
    void selectRows(int first, int last);
    // The selected rows, one line each, cells separated by tabs; a tab,
    // line break or backslash inside a cell is written as \t, \n, \r, \\.
    QString selectedRowsAsTsv() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void sizeColumnsToHeaders();
    void widenForRow(int row);
    void widenColumn(int column, const QString& text);

    TLogTableModel& model_;
};
