#pragma once
#include <QString>
#include <functional>

class Connection;
class QProgressDialog;
class QWidget;
class Report;

// A long task done in steps under a progress window: `step` does the next
// step and returns false once the task is done; `percent` (0 to 100) and
// `activity` tell the person how far it is and what it does.
struct ProgressSteps {
    QString title;
    std::function<bool()> step;
    std::function<int()> percent;
    std::function<QString()> activity;
    // Optional: true once the task is past the point where it can be stopped
    // (a file being put on the disk); the window then refuses Cancel and
    // stays up, with its text, until the last step is done.
    std::function<bool()> finishing;
};

// Does the steps, processing the program's events between them, so that the
// program stays responsive. A task that takes more than about half a second
// shows a progress window, application-modal, with what is being done and a
// "Cancel" button (Esc and the close box cancel too); a short task shows
// nothing. Until the window shows, the program's events are processed without
// the person's input, which waits for later. Returns false when the person
// cancelled (no step is done after that). A failure of a step is thrown on.
bool runStepsShowingProgress(const ProgressSteps& steps, QWidget* parent = nullptr);

// Runs a report in steps (Report::startRun) under the progress window, so
// that the program stays responsive while a long report is read and laid out.
// Returns false when the person cancelled: the report then has no document.
// A failure of the run is thrown as Report::run throws it.
bool runReportShowingProgress(Report& report, Connection& conn, QWidget* parent = nullptr);

// The wait before the progress window shows, in milliseconds (500 unless set;
// a negative value restores that).
void setReportProgressDelay(int ms);

// Called after each step while the progress window is shown (tests press
// Cancel through it); an empty function removes it.
void setReportProgressObserver(std::function<void(QProgressDialog*)> observer);
