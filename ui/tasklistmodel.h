#pragma once

#include <QAbstractListModel>

#include <cstdint>
#include <vector>

class TTaskList;

// The list box's lines: a copy of the task list's display texts, brought
// up to date by sync() with the fewest row insertions and removals.
class TTaskListModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int itemHeight = 13;

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // The whole text of a line (the display role may shorten it).
    const QString& text(int line) const { return lines_[static_cast<std::size_t>(line)].text; }

    // The list entry a line shows, and the line that shows an entry (-1
    // when none does).
    std::uint64_t entryId(int line) const { return lines_[static_cast<std::size_t>(line)].entryId; }
    int lineOfEntry(std::uint64_t entryId) const;

    // Mirrors `list`: removed entries leave, new ones are appended.
    void sync(const TTaskList& list);

private:
    struct Line {
        std::uint64_t entryId;
        QString text;
    };

    void removeLinesMissingFrom(const TTaskList& list);
    void appendLinesFrom(const TTaskList& list);

    std::vector<Line> lines_;
    std::uint64_t syncedRevision_ = 0;
    bool synced_ = false;
};
