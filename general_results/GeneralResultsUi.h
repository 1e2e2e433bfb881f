#pragma once
class QDialog;
class QWidget;

// What the windows of the general examination results share in building
// themselves from their Designer forms.
namespace GeneralResultsUi {

// A Designer form names the elements of a control array "optClass_3"; the
// program (and every test) knows them as "optClass(3)". Renames every child
// whose name ends in "_<number>" accordingly.
void nameControlArrays(QWidget* window);

// A fixed-size dialog without minimise and maximise buttons, centred on the screen.
void fixedDialog(QDialog* window);

} // namespace GeneralResultsUi
