#pragma once

// Registers the windows of the general examination results with the
// windows that open them: the examination window frmPhysicalExamination
// (the patient search's "SearchRequest" rows), the result inquiry
// frmSearchResult (the main menu) and the inquiry's "SearchResult" loader.
// The program calls it once at start; tests call it themselves.
void registerGeneralResultsWindows();
