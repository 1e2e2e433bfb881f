#pragma once
// What both measured starts print for bench_start, which reads their output:
// "phase NAME MS" at each step (milliseconds since main() began), and
// "shown" at the first paint of the watched window, after which the process
// ends. Qt only, so that the bare dialog links nothing else.
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Started by main() before anything else.
inline QElapsedTimer& sinceMain()
{
    static QElapsedTimer t;
    return t;
}

inline void phase(const char* name)
{
    std::printf("phase %s %.1f\n", name, double(sinceMain().nsecsElapsed()) / 1e6);
}

// Says "shown" at the first paint of the window whose object or class name
// is `name`, and ends the process.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const char* name) : m_name(name) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()
            && (o->objectName() == QLatin1String(m_name) || std::strcmp(o->metaObject()->className(), m_name) == 0)) {
            phase("shown");
            std::fputs("shown\n", stdout);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }

private:
    const char* m_name;
};
