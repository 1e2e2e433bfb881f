#pragma once

class frmSearchResult;

// Reopens a stored result of the older examination form from the result
// inquiry: the chosen row of its result list (in the older layout: 1 ID
// number, 3 status whose first letter is the recommendation, 4 and 5 the
// examiner's name and code, 6 and 7 the department head's name and code,
// 8 and 9 the company code and name) and the stored row of that ID number
// fill frmPhyExam and Globals::FinalResultBuffer; the form is shown modally,
// and when it has closed the chosen patient's general results are listed
// again. No menu mode reaches it: the inquiry's lists never have this layout.
// A row with fewer than nine columns is refused with a message.
void LoadPhyExamResult(frmSearchResult& inquiry);
