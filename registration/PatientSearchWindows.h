#pragma once

// Registers the patient search window under its class name ("frmSearcher"),
// through which the main menu's search commands open it. The program calls
// this at start; tests call it themselves.
void registerPatientSearchWindows();
