#pragma once
#include <functional>

class Connection;
class QProgressDialog;
class QWidget;
class Report;

// Runs a report in steps (Report::startRun) so that the program stays
// responsive while a long report is read and laid out. A run that takes more
// than about half a second shows a progress window, application-modal, with
// what is being done and a "Cancel" button (Esc and the close box cancel too);
// a short run shows nothing. Until the window shows, the program's events are
// processed without the person's input, which waits for later.
// Returns false when the person cancelled: the report then has no document.
// A failure of the run is thrown as Report::run throws it.
bool runReportShowingProgress(Report& report, Connection& conn, QWidget* parent = nullptr);

// The wait before the progress window shows, in milliseconds (500 unless set;
// a negative value restores that).
void setReportProgressDelay(int ms);

// Called after each step while the progress window is shown (tests press
// Cancel through it); an empty function removes it.
void setReportProgressObserver(std::function<void(QProgressDialog*)> observer);
