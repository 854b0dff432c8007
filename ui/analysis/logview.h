#pragma once

#include "paintedview.h"
#include "textpixmaps.h"

#include <array>
#include <memory>

class TQuietScrolling;
class TLogTableModel;

// The status log, readable: every row with the tick it was written in, a
// header that stays, columns as wide as their texts, and the newest row
// kept in view while the run goes on, unless the user has scrolled away
// from it. Rows are selected as one range (click, Shift+click, arrows,
// Shift+arrows, Ctrl+A); Ctrl+C copies it as tab-separated text.
//
// It paints itself rather than being a QTableView: Qt's view keeps about
// 9 bytes per row in its vertical header's sections (measured over a full
// log of 1,048,560 rows, hidden header included), more than the whole
// budget of 8 bytes a row that the window may add to the log. This view
// keeps nothing per row; each paint reads the rows in view from the model.
class TLogView : public TPaintedView {
    Q_OBJECT
public:
    static constexpr int columnCount = 5;

    explicit TLogView(TLogTableModel& model, QWidget* parent = nullptr);
    ~TLogView() override;

    TLogTableModel& model() const { return model_; }
    int rowCount() const;
    int rowHeight() const { return rowHeight_; }
    int headerHeight() const { return rowHeight_; }
    int columnWidth(int column) const { return widths_[static_cast<std::size_t>(column)]; }
    int topRow() const;
    // The row at a height of the viewport, below the header; or -1.
    int rowAt(int y) const;
    // Geometry of a row's cell in viewport coordinates; empty when not in view.
    QRect cellRect(int row, int column) const;
    // Where a cell's text goes: inside its margins, right of a status's swatch.
    QRect textRect(int row, int column) const;
    int fullyVisibleRows() const;

    // Takes up the model's new rows; follows them when the newest row showed.
    void refresh();
    // Starts again from the model as it is now, after the run was replaced.
    void startOver();
    // Whether the last row is in view, so that new rows will be followed.
    bool followsNewest() const;

    // The selected rows, first and last; {-1, -1} when none is.
    std::pair<int, int> selection() const;
    int currentRow() const { return current_; }
    // The cell a screen reader is on in the current row: Left, Right,
    // Home and End move it.
    int currentColumn() const { return currentColumn_; }
    // Selects rows `first` to `last`, the first current, and shows them.
    void selectRows(int first, int last);
    // The selected rows, one line each, cells separated by tabs; a tab,
    // line break or backslash inside a cell is written as \t, \n, \r, \\.
    QString selectedRowsAsTsv() const;

signals:
    void currentRowChanged(int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    TTip tipAt(QPoint pos) const override;
    void updateScrollBars() override;

private:
    void sizeColumnsToFixedTexts();
    void widenForNewTexts();
    void widenColumn(int column, const QString& text);
    int contentWidth() const;
    int columnLeft(int column) const;
    void moveCurrent(int row, bool extend);
    void scrollToRow(int row);
    void paintHeader(QPainter& painter);
    void paintRow(QPainter& painter, int row);
    QRect rowsArea() const;
    void moveCurrentColumn(int column);

    TLogTableModel& model_;
    std::array<int, columnCount> widths_ {};
    int rowHeight_ = 20;
    int measuredNames_ = 0;
    int measuredTimeLength_ = -1;
    int anchor_ = -1;
    int current_ = -1;
    int currentColumn_ = 0;
    std::unique_ptr<TQuietScrolling> quietScrolling_;
    // The names in view on both backgrounds (up to about 30 KB each), and
    // the numbers and times of the newest ticks (about 5 KB each), which a
    // frame at 1 ms ticks makes about ten of.
    TTextPixmaps texts_ {1024 * 1024};
};
