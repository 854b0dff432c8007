#include "tasklistmodel.h"

#include "qtext.h"
#include "tasklist.h"

#include <algorithm>
#include <iterator>

int TTaskListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant TTaskListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole: return shownPart(lines_[static_cast<std::size_t>(index.row())].text);
    case Qt::AccessibleTextRole: return lines_[static_cast<std::size_t>(index.row())].text;
    default: return {};
    }
}

// Lines are in the order of their entry ids, which only grow.
int TTaskListModel::lineOfEntry(std::uint64_t entryId) const
{
    const auto found = std::lower_bound(
        lines_.begin(), lines_.end(), entryId, [](const Line& line, std::uint64_t id) { return line.entryId < id; });
    return found != lines_.end() && found->entryId == entryId ? static_cast<int>(found - lines_.begin()) : -1;
}

void TTaskListModel::sync(const TTaskList& list)
{
    if (synced_ && list.revision() == syncedRevision_)
        return;
    removeLinesMissingFrom(list);
    appendLinesFrom(list);
    syncedRevision_ = list.revision();
    synced_ = true;
}

// Entry ids grow in list order (entries are only appended), so both
// sequences are sorted by id and one merge pass finds the removed lines.
void TTaskListModel::removeLinesMissingFrom(const TTaskList& list)
{
    int line = 0;
    int entry = 0;
    while (line < static_cast<int>(lines_.size())) {
        const bool kept
            = entry < list.count() && list.entryIdAt(entry) == lines_[static_cast<std::size_t>(line)].entryId;
        if (kept) {
            ++line;
            ++entry;
            continue;
        }
        int end = line + 1;
        while (end < static_cast<int>(lines_.size())
            && (entry >= list.count() || lines_[static_cast<std::size_t>(end)].entryId < list.entryIdAt(entry)))
            ++end;
        beginRemoveRows({}, line, end - 1);
        lines_.erase(lines_.begin() + line, lines_.begin() + end);
        endRemoveRows();
    }
}

// The new lines are made before the view hears of them, so that running out
// of memory leaves the model as it was.
void TTaskListModel::appendLinesFrom(const TTaskList& list)
{
    const int first = static_cast<int>(lines_.size());
    if (first >= list.count())
        return;
    std::vector<Line> added;
    added.reserve(static_cast<std::size_t>(list.count() - first));
    for (int entry = first; entry < list.count(); ++entry)
        added.push_back({list.entryIdAt(entry), toQString(list.textAt(entry))});
    lines_.reserve(lines_.size() + added.size());
    beginInsertRows({}, first, list.count() - 1);
    std::move(added.begin(), added.end(), std::back_inserter(lines_));
    endInsertRows();
}
