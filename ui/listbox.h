#pragma once

#include <QElapsedTimer>
#include <QListView>

class TTaskList;
class TTaskListModel;

// The task list box: one line per task list entry, in order, at most one
// selected. `userClicked` is raised when the user changes the selection
// with the mouse, the arrow keys or type-ahead, never for changes made by
// the program.
class TListBox : public QListView {
    Q_OBJECT
public:
    // Typed characters within this time extend the type-ahead prefix.
    static constexpr int typeAheadResetMs = 500;

    explicit TListBox(QWidget* parent = nullptr);

    void sync(const TTaskList& list);
    int lineCount() const;
    QString lineText(int line) const;
    // The selected line, or -1.
    int selectedIndex() const;
    void setSelectedIndex(int line);

signals:
    void userClicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    bool typeAhead(const QString& typed);
    void backspaceTypeAhead();
    int firstLineStartingWith(const QString& prefix) const;

    TTaskListModel* lines_;
    QString prefix_;
    QElapsedTimer sinceLastTyped_;
};
