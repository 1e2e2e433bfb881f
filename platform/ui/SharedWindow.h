#pragma once
#include <QPointer>
#include <QWidget>

// Windows kept as one instance for the run (their values outlive a closing):
//
//   showModal(SharedWindow<frmPassword>::instance());
//   if (SharedWindow<frmPassword>::instance()->OKCharge) ...
//
// The instance is made on first use, owned by the program's main window (so
// it is deleted with it), and made again if it was deleted. Each opening
// loads it again through the window base (onLoad); its controls and public
// values keep what they held. Windows that are not shared are made per
// opening and destroyed when closed.

// The main window that owns the shared windows (set by the main window;
// nullptr when there is none, as in most tests: the windows are then
// top-level and live until the end of the run).
void setSharedWindowOwner(QWidget* owner);
QWidget* sharedWindowOwner();

template <typename T>
class SharedWindow {
public:
    static T* instance()
    {
        QPointer<T>& shared = slot();
        if (!shared)
            shared = new T(sharedWindowOwner());
        return shared;
    }
    // The instance when one exists, without making one.
    static T* existing() { return slot(); }

private:
    static QPointer<T>& slot()
    {
        static QPointer<T> shared;
        return shared;
    }
};
