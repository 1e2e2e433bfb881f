#pragma once

// Makes the out-patient windows reachable from the main menu: the index
// behind "&Register Out Patient" is registered under "frmOutPatientIndex"
// with the window seam of the core (core/RowTargets.h). The program calls it
// at start; tests call it themselves.
void registerOutPatientWindows();
