#pragma once

#include <QString>
#include <QStringList>

// What the program's command line asks for. It is read before the
// application object exists, so that --help, --version and a mistyped
// option need no display.
struct TCommandLine {
    enum class TAction { OpenWindow, ShowHelp, ShowVersion, Refuse };

    TAction action = TAction::OpenWindow;
    // The scenario to open in the window; empty when none is named.
    QString scenarioFile;
    // For Refuse: one Russian line saying what is wrong.
    QString error;
    // --scale: the scale factor asked for (0: none), or the largest that
    // fits the screen (--scale fit).
    double scale = 0;
    bool scaleToFit = false;
};

// The scale factors --scale takes.
inline constexpr double smallestScale = 0.5;
inline constexpr double largestScale = 4;

// The status the program ends with when it refuses its command line.
inline constexpr int commandLineErrorStatus = 2;

// Reads `arguments` (the program's name first). Qt's own options
// (-platform, -display, -style and the like) are let through for the
// application object to take.
TCommandLine parseCommandLine(const QStringList& arguments);

// The text --help prints, in Russian.
QString commandLineHelp();

// argv as Qt reads it, in the locale's encoding.
QStringList argumentsOf(int argc, const char* const* argv);

// Answers --help, --version or a refused command line on standard output or
// standard error and returns the program's status; -1 for OpenWindow.
int answerWithoutWindow(const TCommandLine& commandLine, const QString& version);
