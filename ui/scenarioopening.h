#pragma once

#include "openedrun.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

// A scenario file read and replayed on a thread of its own, with the
// replay tool's reader and limits (TScenarioInput, regular files only):
// every line is checked as it is read and played at once into a run of
// its own, so the window's run is untouched until the end, memory grows
// with the run and never with the file's text, and the window goes on
// answering meanwhile. finished() comes on the thread that started it.
class TScenarioOpening : public QObject {
    Q_OBJECT
public:
    enum class TOutcome { opened, refused, cancelled };

    TScenarioOpening(QString path, std::unique_ptr<TOpenedRun> run, QObject* parent = nullptr);
    ~TScenarioOpening() override; // cancels and waits for the thread

    void start();
    // Asks the thread to stop at the next block or the next few ticks.
    void cancel() { cancelled_ = true; }

    const QString& path() const { return path_; }
    // How far the reading has come, in thousandths of the file.
    int progress() const;

    TOutcome outcome() const { return outcome_; }
    // For refused: the reason, "FILE:LINE: message" as the tool gives it.
    const QString& error() const { return error_; }
    // For opened: the run the scenario left.
    std::unique_ptr<TOpenedRun> takeRun() { return std::move(run_); }

signals:
    void finished();

private:
    void readAndPlay() noexcept;

    QString path_;
    std::unique_ptr<TOpenedRun> run_;
    QThread* thread_ = nullptr;
    std::atomic<bool> cancelled_ {false};
    std::atomic<std::int64_t> bytesRead_ {0};
    std::atomic<std::int64_t> size_ {0};
    TOutcome outcome_ = TOutcome::refused;
    QString error_;
};
