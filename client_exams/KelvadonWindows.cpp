#include "client_exams/CompanyWindows.h"

// The Kelvadon entry window and its result loader.
void registerKelvadonWindows()
{
}
