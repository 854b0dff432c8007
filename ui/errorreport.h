#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

// The executable's file name without its folder, cut at its first full
// stop, every character after the first in lower case.
QString applicationTitle(const QString& executablePath);

// The message with a full stop appended when its last character sorts
// after "." (so a message ending in ")" or "." gets none).
QString withFullStop(const QString& message);

// The message as a box shows it: a word longer than 200 characters cut
// there and the whole cut after 1000, each cut marked with "…", so that a
// huge name or path in a message leaves the box readable.
QString readableMessage(const QString& message);

// The message of an action that ran out of memory and was not done.
inline constexpr const char* outOfMemoryMessage = "Недостаточно памяти: действие не выполнено";

// The window's error box: modal, with the error icon and an OK button,
// captioned with the application's title. Timers keep running while it is
// open. The box and its icon are made with the window, and the process's
// memory reserve (memoryreserve.h) is given back for showing it, so that a
// report still works when memory has run out; if even that fails the
// message goes to standard error.
class TErrorReport {
public:
    using Answer = std::function<void(const QMessageBox& box)>;

    explicit TErrorReport(QWidget* parent);
    ~TErrorReport();

    // Shows `utf8Message`; never throws.
    void report(const char* utf8Message) noexcept;

    // While set, reports are handed to `answer` with the box filled in
    // instead of opening it (for tests); an empty answer opens boxes again.
    static void answerWith(Answer answer);

    // Reports `utf8Message` through the report made last that still lives,
    // or on standard error when there is none.
    static void reportThroughTheWindow(const char* utf8Message) noexcept;

    // Whether a report is being shown (its box open) anywhere.
    static bool reporting() noexcept;

private:
    void show(const char* utf8Message);
    static void fillAndShow(QMessageBox& box, const char* utf8Message);

    QWidget* parent_;
    std::unique_ptr<QMessageBox> box_;
    TErrorReport* previous_;
};
