/*
 * Formats usage parameters as text and passes finished reports to the controller. The builders
 * only assemble the string and send nothing, so a caller builds the text first and then hands it
 * to ReportUIEvent.
 */
#include "ui/framework/UIEventReport.h"

#include <sstream>
#include <utility>
#include <vector>

#include "core/QBTController.h"

namespace {

constexpr int kCountKey = 96;
constexpr int kTextKey = 11;

// Values go in as they are: the service reads the pairs by their keys.
Bsx::CStringT Pairs(const std::vector<std::pair<int, std::wstring>>& pairs)
{
    std::wostringstream out;
    out << L"{{";
    bool first = true;
    // The pairs keep the order they are given in: {96, 3} then {11, abc} gives {{96:3,11:abc}}.
    // The flag holds the comma back before the first pair, and an empty list gives {{}}.
    for (const auto& [key, value] : pairs) {
        if (!first)
            out << L",";
        first = false;
        out << key << L":" << value;
    }
    out << L"}}";
    return Bsx::CStringT(out.str());
}

} // namespace

void ReportUIEvent(int first, int second, int third, Bsx::CStringT params)
{
    (void)QBTController::GetInstance()->ReportUIEvent(first, second, third, std::move(params));
}

Bsx::CStringT BuildUIEventParams(int count)
{
    return Pairs({{kCountKey, std::to_wstring(count)}});
}

Bsx::CStringT BuildUIEventParams(int key, Bsx::CStringT value)
{
    return Pairs({{key, value}});
}

Bsx::CStringT BuildUIEventParams(int key1, int key2, Bsx::CStringT value1, Bsx::CStringT value2)
{
    return Pairs({{key1, value1}, {key2, value2}});
}

Bsx::CStringT BuildUIEventParams(UIEventCount count, Bsx::CStringT value)
{
    return Pairs({{kCountKey, std::to_wstring(count.value)}, {kTextKey, value}});
}
