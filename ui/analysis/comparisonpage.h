#pragma once

#include <QWidget>

#include <memory>

class QTableView;
class TComparison;
class TComparisonModel;
class TComparisonTimelineModel;
class TQuietScrolling;
class TStatusLog;
class TTaskStatistics;

// "Сравнение": the run as it stands under the program's rule and under each
// textbook policy, one row per algorithm with the table --compare writes;
// choosing a row shows that algorithm's timeline under the rule's, lane for
// lane.
class TComparisonPage : public QWidget {
    Q_OBJECT
public:
    TComparisonPage(const TStatusLog& log, const TTaskStatistics& statistics, const TComparison& comparison,
        QWidget* parent = nullptr);
    ~TComparisonPage() override;

    void refresh();
    void startOver();

    QTableView& table() { return *table_; }
    QTableView& timeline() { return *timeline_; }
    TComparisonModel& model() { return *model_; }
    TComparisonTimelineModel& timelineModel() { return *timelineModel_; }

private:
    QTableView* createTable();
    QTableView* createTimeline();
    void showPolicyOfRow(int row);

    TComparisonModel* model_ = nullptr;
    TComparisonTimelineModel* timelineModel_ = nullptr;
    QTableView* table_ = nullptr;
    QTableView* timeline_ = nullptr;
    // Refreshed at every frame of a run: what its views tell assistive
    // technology meanwhile is held back, the scroll bars told twice a second.
    std::unique_ptr<TQuietScrolling> quietScrolling_;
};
