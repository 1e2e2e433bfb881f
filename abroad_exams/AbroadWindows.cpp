/*
 * Registers both abroad-examination forms: Taiwan first, then other-country.
 */
#include "abroad_exams/AbroadWindows.h"

void registerAbroadExamsWindows()
{
    registerTaiwanWindows();
    registerOtherCountryWindows();
}
