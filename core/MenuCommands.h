#pragma once
#include "platform/db/MenuCatalogue.h"

// The commands of the main menu: each sets the values its window reads and
// opens that window modally, returning when it closes. A failure on the way
// (a database error a window does not handle itself) is shown to the person
// in a message box and the command is abandoned; nothing escapes to the menu.
namespace MenuCommands {

void run(MenuId menuId);
void userSettings();

} // namespace MenuCommands
