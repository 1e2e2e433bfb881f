#pragma once

// The commands of the main menu: each sets the values its window reads and
// opens that window modally, returning when it closes.
namespace MenuCommands {

void Run(int menuId);
void UserSettings();

} // namespace MenuCommands
