#pragma once
class QWidget;

// A window whose layout came to need more room than it has (a list filled, a
// form grown) grows to it, a window of fixed size keeping its size fixed. It
// grows around its centre and stays on its screen; one not yet shown is
// placed when it is shown.
void growWindow(QWidget* window);
