#pragma once

#include <QAbstractScrollArea>
#include <QElapsedTimer>

class TTaskList;
class TTaskListModel;

// The task list box: one line per task list entry, in order, at most one
// selected. `userClicked` is raised when the user changes the selection
// with the mouse, the arrow keys or type-ahead, never for changes made by
// the program.
//
// It paints only the lines in view and keeps no per-line layout, so adding
// or removing a line costs the same with ten thousand lines as with ten.
class TListBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Typed characters within this time extend the type-ahead prefix.
    static constexpr int typeAheadResetMs = 500;

    explicit TListBox(QWidget* parent = nullptr);

    void sync(const TTaskList& list);
    TTaskListModel* model() const { return lines_; }
    int lineCount() const;
    QString lineText(int line) const;
    // The selected line, or -1.
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int line);
    int topLine() const { return topLine_; }
    // Geometry of a line in viewport coordinates; empty when out of view.
    QRect lineRect(int line) const;

signals:
    void userClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void linesRemoved(int first, int last);
    void updateScrollBar();
    int lineAt(int y) const;
    int visibleLines() const;
    void scrollToLine(int line);
    bool navigate(int key);
    void selectByUser(int line);
    void restartTypeAhead();
    bool typeAhead(const QString& typed);
    void backspaceTypeAhead();
    int firstLineStartingWith(const QString& prefix) const;

    TTaskListModel* lines_;
    int selected_ = -1;
    int topLine_ = 0;
    QString prefix_;
    QElapsedTimer sinceLastTyped_;
};
