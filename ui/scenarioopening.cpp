#include "scenarioopening.h"

#include "errorreport.h"
#include "scenarioinput.h"
#include "scenarioplayer.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <new>

namespace {

// Ticks are played this many at a time, so that a cancel is heard within
// a few milliseconds even in the middle of "tick 4194304".
constexpr std::int64_t ticksBetweenLooks = 4096;

} // namespace

TScenarioOpening::TScenarioOpening(QString path, std::unique_ptr<TOpenedRun> run, QObject* parent)
    : QObject(parent), path_(std::move(path)), run_(std::move(run))
{
}

TScenarioOpening::~TScenarioOpening()
{
    cancel();
    if (thread_)
        thread_->wait();
}

void TScenarioOpening::start()
{
    thread_ = QThread::create([this] { readAndPlay(); });
    thread_->setParent(this);
    connect(thread_, &QThread::finished, this, &TScenarioOpening::finished);
    thread_->start();
}

int TScenarioOpening::progress() const
{
    const std::int64_t size = size_;
    if (size <= 0)
        return 0;
    return static_cast<int>(std::min<std::int64_t>(1000, bytesRead_ * 1000 / size));
}

void TScenarioOpening::readAndPlay() noexcept
{
    try {
        TScenarioInput input(QFile::encodeName(path_).toStdString(), TScenarioInput::TSources::regularFileOnly);
        size_ = input.size();
        TScenarioPlayer player(run_->session, [](int, const std::string&) {});
        const auto perform = [&](const TCommand& command) {
            if (command.kind != TCommand::Kind::tick)
                return !cancelled_ && player.perform(command);
            TCommand part = command;
            for (std::int64_t left = command.ticks; left > 0 && !cancelled_; left -= part.ticks) {
                part.ticks = std::min(left, ticksBetweenLooks);
                if (!player.perform(part))
                    return false;
            }
            return !cancelled_;
        };
        const bool read = input.checkAndPlay(perform, [this](std::int64_t bytes) {
            bytesRead_ = bytes;
            return !cancelled_;
        });
        outcome_ = read && !cancelled_ ? TOutcome::opened : TOutcome::cancelled;
    } catch (const std::bad_alloc&) {
        error_ = QString::fromUtf8(outOfMemoryMessage);
    } catch (const std::exception& failure) {
        error_ = QString::fromUtf8(failure.what());
    }
    if (outcome_ != TOutcome::opened)
        run_.reset();
}
