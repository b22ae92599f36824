/*
 * Passes each log line, with its prefix, to the installed sink, or to stderr when there is none.
 */
#include "win/Log.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace win {

namespace {

struct SinkHolder {
    std::mutex lock;
    std::shared_ptr<LogSink> sink;
};

SinkHolder& Holder()
{
    static SinkHolder* holder = new SinkHolder(); // outlives every static destructor that logs
    return *holder;
}

} // namespace

void SetLogSink(LogSink sink)
{
    auto& holder = Holder();
    std::lock_guard<std::mutex> guard(holder.lock);
    // An empty function is stored as a null pointer, so Log need only test the pointer.
    holder.sink = sink ? std::make_shared<LogSink>(std::move(sink)) : nullptr;
}

void Log(int level, const std::string& line)
{
    // The sink is called after the lock is released, so it may log or replace the sink itself;
    // this copy keeps it alive until the call returns.
    std::shared_ptr<LogSink> sink;
    {
        auto& holder = Holder();
        std::lock_guard<std::mutex> guard(holder.lock);
        sink = holder.sink;
    }
    const std::string text = "[WinQBT] " + line;
    if (sink) {
        (*sink)(level, text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace win
