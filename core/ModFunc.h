#pragma once
// The shared routines of the program, one namespace over several files:
// key filters, text, dates and ages, checks, numbers (ModFuncRoutines.h),
// menu rights (ModFuncMenus.h) and report output (ModFuncReports.h).
#include "core/ModFuncRoutines.h"
#include "core/ModFuncMenus.h"
#include "core/ModFuncReports.h"
