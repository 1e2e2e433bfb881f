#pragma once
#include <memory>

class frmVelmora;

// What the program sets up before its main window loads: the windows that
// earlier windows open by name, and the preparation of the embedded hospital
// database (schema, procedures and, when new, demo data).
void registerProgram();

// The start after `registerProgram`: the login window first, then the main
// window built and loaded for the logged-in user. Null when the program must
// end (the login abandoned or refused, or a start-up failure, reported).
std::unique_ptr<frmVelmora> startProgram();
