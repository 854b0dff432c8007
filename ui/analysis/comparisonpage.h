#pragma once

#include "command.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QSpinBox;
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
// lane. With the session's history at hand, the settings of the
// multi-level feedback queue can be changed, and its row follows them.
class TComparisonPage : public QWidget {
    Q_OBJECT
public:
    // The session's commands so far, to replay a row under new settings.
    using THistory = std::function<std::vector<TCommand>()>;

    TComparisonPage(const TStatusLog& log, const TTaskStatistics& statistics, TComparison& comparison,
        THistory history = {}, QWidget* parent = nullptr);
    ~TComparisonPage() override;

    void refresh();
    void startOver();

    QTableView& table() { return *table_; }
    QTableView& timeline() { return *timeline_; }
    TComparisonModel& model() { return *model_; }
    TComparisonTimelineModel& timelineModel() { return *timelineModel_; }
    // The multi-level feedback queue's settings as the page shows them.
    QSpinBox& levelsBox() { return *levels_; }
    QLineEdit& quantaLine() { return *quanta_; }
    QLineEdit& allotmentsLine() { return *allotments_; }
    QSpinBox& boostBox() { return *boost_; }
    QCheckBox& unblockToFrontBox() { return *unblockToFront_; }
    const QLabel& settingsMessage() const { return *settingsMessage_; }
    const QLabel& levelLegend() const { return *levelLegend_; }
    // Gives the row the settings shown; false, with the reason shown, when
    // they cannot be used.
    bool applyMlfqSettings();

private:
    QTableView* createTable();
    QTableView* createTimeline();
    QWidget* createMlfqSettings();
    void showPolicyOfRow(int row);

    TComparison& comparison_;
    THistory history_;
    TComparisonModel* model_ = nullptr;
    TComparisonTimelineModel* timelineModel_ = nullptr;
    QTableView* table_ = nullptr;
    QTableView* timeline_ = nullptr;
    QSpinBox* levels_ = nullptr;
    QLineEdit* quanta_ = nullptr;
    QLineEdit* allotments_ = nullptr;
    QSpinBox* boost_ = nullptr;
    QCheckBox* unblockToFront_ = nullptr;
    QLabel* settingsMessage_ = nullptr;
    QLabel* levelLegend_ = nullptr;
    // Refreshed at every frame of a run: what its views tell assistive
    // technology meanwhile is held back, the scroll bars told twice a second.
    std::unique_ptr<TQuietScrolling> quietScrolling_;
};
