#include "comparisontimelinemodel.h"

#include "comparison.h"
#include "qtext.h"
#include "statuspalette.h"
#include "taskstatistics.h"

#include <QBrush>
#include <QColor>

namespace {

QColor colourOf(TRgb rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

} // namespace

TComparisonTimelineModel::TComparisonTimelineModel(
    const TStatusLog& log, const TTaskStatistics& statistics, const TComparison& comparison, QObject* parent)
    : QAbstractTableModel(parent), statistics_(statistics), cells_(log, statistics), comparison_(comparison),
      lanes_(static_cast<int>(statistics.records().size())), ticks_(statistics.ticks())
{
    for (const TTaskStatus status : {TTaskStatus::running, TTaskStatus::waiting, TTaskStatus::ready}) {
        const auto shown = static_cast<std::size_t>(status);
        letters_[shown] = QString::fromUtf8(statusWord(status)).left(1);
        fills_[shown] = QBrush(colourOf(statusFill(status)));
        inks_[shown] = QBrush(colourOf(statusInk(status)));
    }
    rememberNames();
}

int TComparisonTimelineModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : lanes_ * rowsPerLane();
}

int TComparisonTimelineModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ticks_;
}

QString TComparisonTimelineModel::algorithmOfRow(int row) const
{
    if (row % rowsPerLane() == 0)
        return QStringLiteral("правило программы");
    return toQString(std::string(policyName(comparison_.policyRun(policyRow_).kind())));
}

std::optional<TTaskStatus> TComparisonTimelineModel::statusAt(int row, int column) const
{
    const int lane = row / rowsPerLane();
    const int tick = column + 1;
    if (row % rowsPerLane() == 1)
        return comparison_.policyRun(policyRow_).statusAt(lane, tick);
    const TTimelineCell cell = cells_.cell(lane, tick, tick);
    return cell.listed ? std::optional<TTaskStatus>(cell.status) : std::nullopt;
}

int TComparisonTimelineModel::levelAt(int row, int column, const std::optional<TTaskStatus>& status) const
{
    if (row % rowsPerLane() != 1 || status != TTaskStatus::running)
        return 0;
    return comparison_.policyRun(policyRow_).levelAt(column + 1);
}

QString TComparisonTimelineModel::describe(int row, int column) const
{
    const std::optional<TTaskStatus> status = statusAt(row, column);
    const QString name = toQString(statistics_.records()[static_cast<std::size_t>(row / rowsPerLane())].task->name);
    const int level = levelAt(row, column, status);
    return QStringLiteral("такт %1, %2, %3: %4")
               .arg(column + 1)
               .arg(name, algorithmOfRow(row),
                   status ? QString::fromUtf8(statusWord(*status)) : QStringLiteral("нет в списке"))
        + (level > 0 ? QStringLiteral(", уровень %1").arg(level) : QString());
}

bool TComparisonTimelineModel::showsLevels() const
{
    return policyRow_ > 0 && comparison_.policyRun(policyRow_).kind() == TPolicyKind::mlfq;
}

// A view asks for many roles of every cell it paints: the status is read
// only for the roles that show it.
QVariant TComparisonTimelineModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    switch (role) {
    case Qt::TextAlignmentRole: return QVariant(Qt::AlignCenter);
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole: return describe(index.row(), index.column());
    case Qt::DisplayRole:
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: break;
    default: return {};
    }
    const std::optional<TTaskStatus> status = statusAt(index.row(), index.column());
    if (!status)
        return {};
    const auto shown = static_cast<std::size_t>(*status);
    switch (role) {
    case Qt::DisplayRole:
        if (const int level = levelAt(index.row(), index.column(), status))
            return QString::number(level);
        return letters_[shown];
    case Qt::BackgroundRole: return fills_[shown];
    default: return inks_[shown];
    }
}

QVariant TComparisonTimelineModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return {};
    if (orientation == Qt::Horizontal)
        return section < ticks_ ? QVariant(section + 1) : QVariant();
    if (section >= rowCount())
        return {};
    const QString name = toQString(statistics_.records()[static_cast<std::size_t>(section / rowsPerLane())].task->name);
    return QStringLiteral("%1 — %2").arg(name, algorithmOfRow(section));
}

void TComparisonTimelineModel::setPolicyRow(int row)
{
    if (row == policyRow_ || row < 0 || row > comparison_.policyRows())
        return;
    beginResetModel();
    policyRow_ = row;
    endResetModel();
}

void TComparisonTimelineModel::refresh()
{
    const int lanes = static_cast<int>(statistics_.records().size());
    if (lanes > lanes_) {
        beginInsertRows({}, lanes_ * rowsPerLane(), lanes * rowsPerLane() - 1);
        lanes_ = lanes;
        endInsertRows();
    }
    const int ticks = statistics_.ticks();
    if (ticks > ticks_) {
        beginInsertColumns({}, ticks_, ticks - 1);
        ticks_ = ticks;
        endInsertColumns();
    }
    // A tick's cells never change once it is done; a lane's name may.
    if (rememberNames() && rowCount() > 0)
        emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

bool TComparisonTimelineModel::rememberNames()
{
    const auto& records = statistics_.records();
    bool changed = names_.size() != records.size();
    names_.resize(records.size());
    for (std::size_t lane = 0; lane < records.size(); ++lane) {
        if (names_[lane] != records[lane].task->name) {
            names_[lane] = records[lane].task->name;
            changed = true;
        }
    }
    return changed;
}

void TComparisonTimelineModel::startOver()
{
    beginResetModel();
    lanes_ = static_cast<int>(statistics_.records().size());
    ticks_ = statistics_.ticks();
    rememberNames();
    endResetModel();
}
