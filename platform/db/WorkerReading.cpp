#include "platform/db/WorkerReading.h"

#include <QCoreApplication>
#include <chrono>
#include <condition_variable>

namespace {

std::mutex g_mutex;
std::condition_variable g_ended;
int g_running = 0;

void waitForWorkers()
{
    std::unique_lock<std::mutex> lock(g_mutex);
    g_ended.wait_for(lock, std::chrono::seconds(2), [] { return g_running == 0; });
}

} // namespace

WorkerRunning::WorkerRunning()
{
    static const bool waitsAtEnd = [] {
        if (QCoreApplication::instance())
            qAddPostRoutine(waitForWorkers);
        return true;
    }();
    (void)waitsAtEnd;
    const std::lock_guard<std::mutex> lock(g_mutex);
    ++g_running;
}

WorkerRunning::~WorkerRunning()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    --g_running;
    g_ended.notify_all();
}

int WorkerRunning::count()
{
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_running;
}
