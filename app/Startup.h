#pragma once

// What the program sets up before its main window loads: the windows that
// earlier windows open by name, and the preparation of the embedded hospital
// database (schema, procedures and, when new, demo data).
void registerProgram();
