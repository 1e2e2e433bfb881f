#pragma once
#include "platform/db/MenuCatalogue.h"
#include <QVariant>
#include <optional>

// Menu catalogue rights: which of the 32 catalogue entries of the main menu a
// site shows (Bravik..tbMenu) and which the logged-in employee may use
// (Bravik..tbUserSettings). They act on the main window's menu.
namespace ModFunc {

void HideMainMenus();
void DisableAllMenus();
void ApplyMenuVisibility();    // failures reach the caller (start-up ends)
void ApplyUserMenuRights();    // a failure is shown; the caller goes on

// A row's Status counts as true when it is a true bit or the text "True" in any case.
bool menuStatusTrue(const QVariant& status);
// The catalogue entry a row's MenuID names (its text compared with "1" to "32"); none when no entry.
std::optional<MenuId> menuEntryOf(const QVariant& menuId);

} // namespace ModFunc
