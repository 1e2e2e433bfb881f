#include "client_exams/CompanyWindows.h"

// The Dastrel entry window and its result loader.
void registerDastrelWindows()
{
}
