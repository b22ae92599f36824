#pragma once

// Usage reports of user actions: three event numbers and a parameter text of key:value pairs in
// double braces ("{{96:3,11:abc}}"), sent through the controller to the room SDK, fire and forget.

#include "bsx/BsxString.h"

// Sends the report (dropped without an SDK service; the SDK's answer is ignored).
void ReportUIEvent(int first, int second, int third, Bsx::CStringT params);

// One pair: 96 and the count.
[[nodiscard]] Bsx::CStringT BuildUIEventParams(int count);
// One pair: the key and the text.
[[nodiscard]] Bsx::CStringT BuildUIEventParams(int key, Bsx::CStringT value);
// Two pairs: key1 with value1, then key2 with value2.
[[nodiscard]] Bsx::CStringT BuildUIEventParams(int key1, int key2, Bsx::CStringT value1, Bsx::CStringT value2);
// Two pairs: 96 and the count, then 11 and the text. The count is named by its own type, as
// (int, text) already means one pair of a key and a text.
struct UIEventCount {
    int value = 0;
};
[[nodiscard]] Bsx::CStringT BuildUIEventParams(UIEventCount count, Bsx::CStringT value);
