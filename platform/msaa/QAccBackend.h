#pragma once

// The part of the accessibility library that speaks ATK (internal): QAcc.cpp keeps the tree's
// registry and the last events and hands every event here; QAccAtk.cpp turns them into ATK
// signals (nothing in a build without ATK, or before the bridge is up).

#include "msaa/QAcc.h"

namespace qacc {

void BackendNodeGone(IQAccNode* node);
void BackendNameChanged(IQAccNode* node);
void BackendStateChanged(IQAccNode* node, uint32_t state, bool on);
void BackendAlert(IQAccNode* node);
void BackendFocus(IQAccNode* node);
void BackendTopLevelChanged();
// The last QAccTermModule: the bridge goes, every ATK object is let go.
void BackendShutdown();

[[nodiscard]] std::wstring ApplicationName();

} // namespace qacc
