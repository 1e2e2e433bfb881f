#pragma once

class QAbstractButton;

// A command given from the keyboard does first what a click does: the button
// takes the focus, so the box being typed in is left and its own check runs
// (ValidateOnLeave.h). When the box refuses, it keeps the focus and shows its
// message, and the command does not run. Without this a button's access key
// (Alt+S for "&Save") or Enter on the default button would run the command
// with the box never left, and a save would read the value the box held
// before the person typed.
//
// A button that does not cause validation (Cancel, "...") runs its command
// at once and leaves the focus where it is: it stays usable while a box is
// refused. A button that cannot take the focus runs its command at once, as
// a click on it does.
//
// Every window's access keys (of push buttons, options and check boxes), and
// Space on the one that has the focus, go through here once
// installCommandKeys has run (the window base does it);
// Window routes Enter on a button, Enter on its default button and Escape
// on its cancel button through pressFromKeyboard.

// Moves the focus to `button` as a click would, after the check of the box
// being left. False when that box refused: the focus is back in it.
bool takeFocusForCommand(QAbstractButton* button);

// Presses `button` as a command given from the keyboard: takes the focus as
// above, then clicks it. Nothing happens when the button is disabled or the
// box being left refused. True when the button was clicked.
bool pressFromKeyboard(QAbstractButton* button);

// Makes every button's access key, in every window, take the focus
// before its command runs, and Space on a focused button run the pending
// check first. Installed once for the program; later calls do
// nothing.
void installCommandKeys();
