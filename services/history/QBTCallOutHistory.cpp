#include "services/history/QBTCallOutHistory.h"
#include "core/QBTAppData.h"

#include <memory>

namespace {
std::unique_ptr<QBTCallOutHistory> g_instance;
} // namespace

QBTCallOutHistory* QBTCallOutHistory::GetInstance()
{
    if (!g_instance)
        g_instance.reset(new QBTCallOutHistory());
    return g_instance.get();
}

void QBTCallOutHistory::DestroyInstance()
{
    g_instance.reset();
}

void QBTCallOutHistory::AddHistory(const std::string& number, int callType, int64_t time)
{
    if (number.empty() || callType < 1 || callType > 4)
        return;
    if (QBTAppData::GetInstance()->GetLoginInfo().disableCallHistory)
        return;
    auto& list = m_histories[callType];
    std::erase_if(list, [&](const Entry& e) { return e.number == number; });
    list.insert(list.begin(), Entry{number, time});
}

void QBTCallOutHistory::ClearHistory(int callType)
{
    if (callType < 1 || callType > 4)
        return;
    m_histories[callType].clear();
}

std::vector<QBTCallOutHistory::Entry> QBTCallOutHistory::GetHistory(int callType) const
{
    if (callType < 1 || callType > 4)
        return {};
    return m_histories[callType];
}
