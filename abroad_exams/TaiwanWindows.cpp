#include "abroad_exams/AbroadWindows.h"

void registerTaiwanWindows()
{
}
