#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

class TComparison;

// The comparison of the run under the rule and every policy as a table:
// one row per algorithm, the rule first, with the cells --compare writes.
// The figures are read once per refresh, not per cell.
class TComparisonModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TComparisonModel(const TComparison& comparison, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void refresh();
    QString text(int row, int column) const;

private:
    const TComparison& comparison_;
    QStringList header_;
    std::vector<QStringList> rows_;
};
