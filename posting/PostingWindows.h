#pragma once

// Registers the posting windows that other windows open by name: the package
// registration and its editing window, the out-patient request and
// consultation windows (opened by the patient search for a chosen row), and
// the additional-charges and cancellation windows (opened by the main menu).
void registerPostingWindows();
