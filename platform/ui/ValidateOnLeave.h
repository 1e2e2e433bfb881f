#pragma once
#include <QWidget>
#include <functional>

// A box's own check, run when the focus leaves it for a control that causes
// validation. The check returns true when the value may stand; false keeps the
// focus in the box (the control the person went to never gets it, and a mouse
// press that tried to move the focus is swallowed, so a button is not clicked).
//
// Every control causes validation unless it is marked otherwise with
// setCausesValidation(control, false) (Cancel buttons, "..." search buttons).
// Going from a box to such a control leaves the box's check pending: it runs
// when the focus next moves to a control that causes validation. Focus that
// goes to another window (a message box, a pick list) or comes back when a
// window becomes active again runs no check, so a message box shown by a
// check cannot start it again. Closing a window runs no check.
//
// Leaving the page of a tab control (by its header, Ctrl+Tab, or the window's
// own code) leaves the box, and so does the box being hidden or disabled:
// once that change is done, the pending check runs, and a refusal brings the
// box's page back to the front with the focus in the box. A command that
// validates (a click, an access key, Enter on the default button, or
// validateControls) runs the pending check even while the box is out of
// sight, and a refusal brings it back the same way. A check that asks the
// person something (a pick list, a message) about a box out of sight shows
// the box's page first; when the value then passes, the page the person
// chose comes back.
//
// A control inside a composite one (the line edit of a date picker) counts as
// the composite: settings are looked up from the focused widget upwards.
//
// A check that throws (a database failure in its look-up) is reported in a
// message box with the failure's text and counts as a refusal.
using BoxValidator = std::function<bool()>;

// Gives `box` its check (an empty function removes it).
void setValidator(QWidget* box, BoxValidator validator);
bool hasValidator(const QWidget* box);

// Marks whether moving the focus to `control` runs the pending check
// (default true). Stored as the widget's "causesValidation" property.
void setCausesValidation(QWidget* control, bool causes);
bool causesValidation(const QWidget* control);

// Whether pressing `control` (a button, an option, a tick box) is a command
// that validates: it causes validation and a click would give it the focus.
bool commandValidates(const QWidget* control);

// Runs the pending check of `control`'s window before `control` runs its
// command (a click, an access key, Enter on the default button), whatever
// the focus did: a click on a window that did not get the focus back, or on
// the control that already has it, moves no focus, and the check runs all
// the same. Nothing runs for a control that does not validate, or one
// inside the pending box. True when the command may run; on refusal the
// box is back in view with the focus, and the press that carried the
// command is swallowed.
bool checkBeforeCommand(QWidget* control);

// Runs the box's check now, as leaving it would. On refusal the focus goes
// back to the box. True when it passed (or the box has no check).
bool validateBox(QWidget* box);

// Runs the pending check of `window` (the box that has the focus or was left
// for a control that does not validate), as a Save button that checks first
// does. True when nothing is pending or the check passed.
bool validateControls(QWidget* window);
