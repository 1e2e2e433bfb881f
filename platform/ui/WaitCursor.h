#pragma once

// The hourglass for the span of a scope: shows the wait cursor over the whole
// program when made and restores the previous cursor when it goes out of
// scope (or earlier, with restore()). Nested ones stack.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

    void restore();

private:
    bool m_active = false;
};
