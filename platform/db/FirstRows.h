#pragma once

// A read of the first rows of a list only, those a window shows first:
// while a FirstRows lives on a thread, the lists read there hold at most
// `rows` rows and are not counted (the list routines ask limit()). A list
// that found more says so with cut(), which the owner reads with wasCut()
// to know whether the rows read are the whole list or only its beginning.
class FirstRows {
public:
    explicit FirstRows(int rows);
    ~FirstRows();
    FirstRows(const FirstRows&) = delete;
    FirstRows& operator=(const FirstRows&) = delete;

    // The rows a list may hold on this thread; 0 when no FirstRows lives here.
    static int limit();
    // A list read on this thread found more than limit().
    static void cut();

    bool wasCut() const { return m_cut; }

private:
    FirstRows* m_outer;
    int m_outerRows;
    bool m_cut = false;
};
