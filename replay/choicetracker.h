#pragma once

#include "session.h"

#include <cstdint>
#include <ostream>
#include <vector>

// Follows the choices of a session: writes one --why row per choice, as it
// is made, and keeps a small note of each for checking an answer; the
// choices of the placeholder at consecutive ticks of an empty list share one
// note, so that such ticks cost nothing each.
class TChoiceTracker : public TSessionObserver {
public:
    struct TNote {
        int tick; // counted from 1, as in the log
        TChoiceReason reason;
        bool afterCut; // the first choice after a run was interrupted or cut by a start
        int ticks = 1; // the note stands for the choices of ticks tick to tick + ticks - 1
    };

    // `why` receives the TSV rows, or nothing when null.
    explicit TChoiceTracker(std::ostream* why);

    void applied(const TSession& session, const TCommand& command) override;
    void failed(const TSession&, const TCommand&, std::string_view) override { }

    const std::vector<TNote>& notes() const { return notes_; }
    // The note of the choice tick `tick` made, or null.
    const TNote* noteAt(int tick) const;

private:
    void choiceMade(const TScheduler& scheduler);

    std::ostream* why_;
    std::vector<TNote> notes_;
    int ticks_ = 0;
    bool running_ = false;
    bool cutPending_ = false;
};
