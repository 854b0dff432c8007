#pragma once

#include "paintedview.h"

#include <array>

class TStatusLog;

// The grid over the status log. It copies nothing: each paint reads the
// texts of the visible cells from the log, so showing new rows costs the
// same at any length of the log. Column 0 is fixed (grey, never scrolled
// sideways); row 0 is an ordinary row. Appending rows never scrolls. Its
// accessible interface is in accessible/.
class TStringGrid : public TPaintedView {
    Q_OBJECT
public:
    static constexpr std::array<int, 4> columnWidths {64, 24, 88, 34};
    static constexpr int rowHeight = 24;
    static constexpr int gridLineWidth = 1;
    static constexpr int fixedColumns = 1;

    explicit TStringGrid(const TStatusLog& log, QWidget* parent = nullptr);

    // Takes up the rows the log gained (or lost) since the last call.
    void refresh();

    int rowCount() const { return rowCount_; }
    int columnCount() const { return static_cast<int>(columnWidths.size()); }
    int topRow() const;
    int leftColumn() const;
    int currentRow() const { return currentRow_; }
    int currentColumn() const { return currentColumn_; }
    QString cellText(int column, int row) const;
    // Geometry of a cell in viewport coordinates; empty when not shown.
    QRect cellRect(int column, int row) const;
    int fullyVisibleRows() const;
    // The cell under a point of the viewport: {column, row}, or {-1, -1}.
    QPoint cellUnder(QPoint pos) const;
    // Makes a cell current and scrolls it into view; a cell of the fixed
    // column makes its row's first ordinary cell current.
    void showCell(int column, int row);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    TTip tipAt(QPoint pos) const override;
    void updateScrollBars() override;

private:
    void takeBackRows(int rows);
    int columnLeft(int column) const;
    int lastLeftColumn() const;
    void paintCell(QPainter& painter, int column, int row, const QRect& rect);
    void moveCurrentCell(int column, int row);
    void scrollToCurrentCell();

    const TStatusLog& log_;
    int rowCount_ = 0;
    int currentRow_ = 0;
    int currentColumn_ = fixedColumns;
};
