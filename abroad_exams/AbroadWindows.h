#pragma once

// Registers the windows of the examinations for work abroad: the Taiwan
// window with the patient search and the result inquiry, the other-country
// window with the two company searches.
void registerAbroadExamsWindows();

// Each form's own registrations, called by registerAbroadExamsWindows().
void registerTaiwanWindows();
void registerOtherCountryWindows();
