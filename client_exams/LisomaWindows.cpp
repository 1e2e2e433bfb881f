#include "client_exams/CompanyWindows.h"

// The Lisoma entry window and its result loader.
void registerLisomaWindows()
{
}
