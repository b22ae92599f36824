#pragma once

// The part of the accessibility library that speaks ATK (internal): QAcc.cpp keeps the tree's
// registry and the last events and hands every event here; QAccAtk.cpp turns them into ATK
// signals (nothing in a build without ATK, or before the bridge is up).

#include "msaa/QAcc.h"

namespace qacc {

void BackendNodeGone(IQAccNode* node);
void BackendNameChanged(IQAccNode* node);
void BackendStateChanged(IQAccNode* node, uint32_t state, bool on);
// Asks, once from the UI loop, every object readers have seen for its showing and visible state.
void BackendShowingMayHaveChanged();
void BackendAlert(IQAccNode* node);
void BackendFocus(IQAccNode* node);
void BackendTopLevelChanged();
void BackendChildrenChanged(IQAccNode* parent, IQAccNode* child, int index, bool added);
// removed and inserted are as a reader may see them (a password's as bullets).
void BackendTextChanged(IQAccNode* node, int offset, const std::wstring& removed, const std::wstring& inserted);
void BackendCaretMoved(IQAccNode* node, int offset);
void BackendValueChanged(IQAccNode* node);
void BackendRoleChanged(IQAccNode* node);
void BackendWindowActivated(IQAccNode* window, bool active);
void BackendActiveDescendantChanged(IQAccNode* node, IQAccNode* child);
// The last QAccTermModule: the bridge goes, every ATK object is let go.
void BackendShutdown();

[[nodiscard]] std::wstring ApplicationName();
// The bridge joined the bus: the handler QAccSetBridgeJoinedHandler gave runs.
void BridgeJoined();

} // namespace qacc
