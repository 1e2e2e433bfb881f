#pragma once

// The "User Settings" menu item of the main window: lets an authorised user
// into the user-rights editor. On the site named "ZARQEN" a supervisor must
// pass the password dialog; on every other site the logged-in user needs the
// current-user component's settings right and right code "A".
void openUserSettings();
