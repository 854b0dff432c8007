#pragma once

#include "eventthrottle.h"
#include "paintedview.h"

#include <chrono>
#include <optional>

class TTaskList;
class TTaskListModel;

// The task list box: one line per task list entry, in order, at most one
// selected. `userClicked` is raised when the user changes the selection
// with the mouse, the arrow keys or type-ahead, never for changes made by
// the program.
//
// It paints only the lines in view and keeps no per-line layout. At 10,000
// lines a line added or removed costs about 0.5 ms with its paint, against
// 1.0 to 1.6 ms for a QListView with uniform item sizes over the same model
// (bench/window_bench list, listview); bringing the model up to date walks
// the list once. Its accessible interface is in accessible/.
class TListBox : public TPaintedView {
    Q_OBJECT
public:
    // Typed characters within this time extend the type-ahead prefix.
    static constexpr int typeAheadResetMs = 500;

    explicit TListBox(QWidget* parent = nullptr);

    // The clock that times the pause between typed keys (a steady clock by
    // default; a test sets its own).
    void setTypeAheadClock(TEventThrottle::Clock clock) { clock_ = std::move(clock); }

    void sync(const TTaskList& list);
    TTaskListModel* model() const { return lines_; }
    int lineCount() const;
    QString lineText(int line) const;
    // The selected line, or -1.
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int line);
    int topLine() const;
    // Geometry of a line in viewport coordinates; empty when out of view.
    QRect lineRect(int line) const;
    // The line at a height of the viewport, or -1.
    int lineAt(int y) const;
    // The line the focus frame is on: the selected one, else the first.
    int focusLine() const { return selected_ >= 0 ? selected_ : 0; }

signals:
    void userClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    TTip tipAt(QPoint pos) const override;
    void updateScrollBars() override;

private:
    void linesInserted(int first, int last);
    void linesRemoved(int first, int last);
    void announceSelection(int previous);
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
    QString prefix_;
    TEventThrottle::Clock clock_ = TEventThrottle::steadyClock();
    std::optional<std::chrono::milliseconds> lastTyped_;
};
