#pragma once

// Builds a control tree from one of our XML layouts (by layout id through the resource module,
// or from XML text). A builder keeps the parsed layout so that Create() can stamp more copies.

#include <memory>
#include <string>

#include "duilib/UIControl.h"

namespace DuiLib {

class CPaintManagerUI;

// Makes controls of classes the library does not know; null lets the library's own classes apply.
class IDialogBuilderCallback {
public:
    virtual CControlUI* CreateControl(const wchar_t* className) = 0;

protected:
    virtual ~IDialogBuilderCallback() = default;
};

class CDialogBuilder {
public:
    CDialogBuilder();
    ~CDialogBuilder();
    CDialogBuilder(const CDialogBuilder&) = delete;
    CDialogBuilder& operator=(const CDialogBuilder&) = delete;

    // Parses layout `layoutId` ("XML"/"xml") and builds it. With a parent, the built controls are
    // added to it (the parent owns them); without one the caller owns the root. Returns the first
    // control built; null on a missing or malformed layout (logged) or when nothing could be built.
    CControlUI* Create(UINT layoutId, const std::wstring& type = L"XML", IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    // The same from XML text (UTF-8).
    CControlUI* CreateFromXml(const std::string& xml, IDialogBuilderCallback* callback = nullptr,
                              CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    // Builds again from the layout parsed last.
    CControlUI* Create(IDialogBuilderCallback* callback = nullptr, CPaintManagerUI* manager = nullptr,
                       CControlUI* parent = nullptr);

    // The "Window" element's size (0, 0 when absent).
    [[nodiscard]] SIZE GetWindowSize() const;
    [[nodiscard]] bool IsLoaded() const;

    // Creates a library control by its layout element name ("Button", "VerticalLayout"...), or null.
    static CControlUI* CreateControlByName(const std::wstring& kind);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace DuiLib
