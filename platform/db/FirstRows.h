#pragma once

// A read of the first rows of a list only, those a window shows first:
// while a FirstRows lives on a thread, the lists read there hold at most
// `rows` rows and are not counted (the list routines ask limit()). A list
// that found more says so with cut(), which the owner reads with wasCut()
// to know whether the rows read are the whole list or only its beginning.
// A list whose first rows cannot come early (its statement gathers every row
// it finds before the first) says so with readWhole() before it reads: it
// is then read whole at once, and, not cut, is not read a second time.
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
    // The list about to be read on this thread costs as much for its first
    // rows as for all of them: from here on this read has no limit of its
    // own (limit() is 0), so that it is the whole list.
    static void readWhole();

    bool wasCut() const { return m_cut; }

private:
    FirstRows* m_outer;
    int m_outerRows;
    bool m_cut = false;
};
