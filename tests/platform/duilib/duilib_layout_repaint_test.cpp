// What a layout repaints: the parts whose controls changed or moved, not the whole window; the
// picture after a run of partial repaints is the picture a full repaint gives; and what lies
// under an opaque control is not painted at all.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DuiTestSupport.h"

using namespace DuiLib;

namespace {

// A window of 300 x 240: a title bar, a list of rows below it, and a status line at the bottom.
const std::string kLayoutRepaintXml = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="300,240">
  <VerticalLayout name="Repaint_Root" bkcolor="#FF20242C">
    <Control name="Repaint_Title" height="40" bkcolor="#FF3060A0"/>
    <List name="Repaint_List" vscrollbar="true" bkcolor="#FFF0F0F0" padding="10,10,10,10"/>
    <Control name="Repaint_Status" height="30" bkcolor="#FF40A060"/>
  </VerticalLayout>
</Window>)";

// A control that counts how often it is painted.
class LayoutRepaintCounter : public CControlUI {
public:
    // Draws nothing and only counts. A control that the painter skips never gets this call, so
    // painted stays at 0.
    void PaintText(cairo_t*) override { ++painted; }
    int painted = 0;
};

// Creates the row with new and keeps no pointer to it; each caller passes it straight to the
// list's Add.
CControlUI* LayoutRepaintRow(int height, DWORD color)
{
    auto* row = new CListContainerElementUI();
    row->SetFixedHeight(height);
    row->SetBkColor(color);
    return row;
}

// The offscreen picture's bytes.
std::string LayoutRepaintPixels(CPaintManagerUI& manager)
{
    cairo_surface_t* surface = manager.GetOffscreenSurface();
    if (!surface)
        return {};
    // Cairo needs a flush before the pixels are read directly, or drawing still pending could be
    // missing from them.
    cairo_surface_flush(surface);
    // The stride is the real length of a row in memory, padding included. The bytes are copied, so
    // a later paint into the same surface does not alter an earlier snapshot.
    const int bytes = cairo_image_surface_get_stride(surface) * cairo_image_surface_get_height(surface);
    return {reinterpret_cast<const char*>(cairo_image_surface_get_data(surface)), static_cast<size_t>(bytes)};
}

bool LayoutRepaintHolds(const RECT& outer, const RECT& inner)
{
    // Shared edges count as inside.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

TEST(DuiLayoutRepaintTest, ARowAddedToAListRepaintsTheListOnly)
{
    duitest::Page page(kLayoutRepaintXml, 300, 240);
    auto* list = page.FindAs<CListUI>(L"Repaint_List");
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < 3; ++i)
        list->Add(LayoutRepaintRow(30, 0xFF000000u | static_cast<DWORD>(0x202020 * (i + 1))));
    // Paints the first three rows so that only the fourth can make anything dirty below. Four rows
    // of 30 take 120 of the 150 left between title, status and padding, so nothing scrolls.
    ASSERT_TRUE(page.manager->Paint());

    list->Add(LayoutRepaintRow(30, 0xFFC03030u));
    page.manager->UpdateLayout();
    const RECT dirty = page.manager->GetDirtyRect();
    EXPECT_TRUE(LayoutRepaintHolds(list->GetPos(), dirty))
        << "dirty " << dirty.left << "," << dirty.top << "," << dirty.right << "," << dirty.bottom;
    // An empty rectangle could pass the containment check, so the dirty one must also have some
    // height.
    EXPECT_GT(dirty.bottom - dirty.top, 0);
    const RECT title = page.Find(L"Repaint_Title")->GetPos();
    EXPECT_LE(title.bottom, dirty.top) << "the title bar did not change";
    EXPECT_TRUE(page.manager->Paint());
    EXPECT_FALSE(page.manager->Paint()) << "nothing left to paint";
}

TEST(DuiLayoutRepaintTest, PartialRepaintsLeaveThePictureAFullRepaintGives)
{
    duitest::Page page(kLayoutRepaintXml, 300, 240);
    auto* list = page.FindAs<CListUI>(L"Repaint_List");
    CControlUI* title = page.Find(L"Repaint_Title");
    CControlUI* status = page.Find(L"Repaint_Status");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(page.manager->Paint());

    // Each step changes the layout and is painted alone; hidden, moved and removed controls
    // must leave nothing of themselves behind.
    const auto steps = {
        +[](CListUI* l, CControlUI*, CControlUI*) {
            // Heights of 24 to 35 add up to 354, more than the list can show, so the later EndDown
            // has something to scroll. Each row has its own height and shade, so a row left in the
            // wrong place changes the picture.
            for (int i = 0; i < 12; ++i)
                l->Add(LayoutRepaintRow(24 + i, 0xFF000000u | static_cast<DWORD>(0x0F0F0F * (i + 1))));
        },
        +[](CListUI* l, CControlUI*, CControlUI*) { l->EndDown(); },
        +[](CListUI*, CControlUI* t, CControlUI*) { t->SetVisible(false); },
        +[](CListUI* l, CControlUI*, CControlUI*) { l->RemoveAt(l->GetCount() - 1); },
        +[](CListUI*, CControlUI*, CControlUI* s) { s->SetFixedHeight(60); },
        +[](CListUI* l, CControlUI*, CControlUI*) { l->HomeUp(); },
        +[](CListUI*, CControlUI* t, CControlUI*) { t->SetVisible(true); },
        +[](CListUI* l, CControlUI*, CControlUI*) { l->GetItemAt(0)->SetFixedHeight(90); },
        +[](CListUI* l, CControlUI*, CControlUI*) { l->RemoveAll(); },
    };
    int step = 0;
    // The steps build on each other, so their order matters: HomeUp undoes EndDown, and the title
    // is hidden before it is shown again.
    for (auto change : steps) {
        change(list, title, status);
        page.manager->Paint();
        // Taken before the full repaint, which draws over the same surface.
        const std::string partial = LayoutRepaintPixels(*page.manager);
        page.manager->Invalidate();
        ASSERT_TRUE(page.manager->Paint());
        // A plain comparison inside EXPECT_TRUE keeps a mismatch from printing both pictures as
        // raw bytes. The test goes on after a failure, so the later steps are still checked.
        EXPECT_TRUE(partial == LayoutRepaintPixels(*page.manager)) << "step " << step;
        ++step;
    }
}

TEST(DuiLayoutRepaintTest, WhatAnOpaqueControlCoversIsNotPainted)
{
    duitest::Page page(kLayoutRepaintXml, 300, 240);
    auto* root = page.FindAs<CContainerUI>(L"Repaint_Root");
    ASSERT_NE(root, nullptr);
    auto* under = new LayoutRepaintCounter();
    under->SetFloat(true);
    under->SetFixedXY({20, 20});
    under->SetFixedWidth(100);
    under->SetFixedHeight(100);
    under->SetText(L"under");
    // Added before the cover, so it lies beneath it. It spans 20 to 120 both ways, wholly inside
    // the cover's 300 x 240.
    root->Add(under);
    auto* cover = new CControlUI();
    cover->SetFloat(true);
    cover->SetFixedXY({0, 0});
    cover->SetFixedWidth(300);
    cover->SetFixedHeight(240);
    cover->SetBkColor(0x80FFFFFFu);
    root->Add(cover);

    struct Case {
        DWORD coverColor;
        bool underPainted;
    };
    // The top byte is the alpha. Only 0xFF hides what is below; 0x80 lets it shine through and
    // 0x00 paints no background, so in both cases the lower control must be painted.
    for (const Case& c : {Case{0x80FFFFFFu, true}, Case{0xFFFFFFFFu, false}, Case{0x00000000u, true}}) {
        cover->SetBkColor(c.coverColor);
        // Reset for each case, or the paints of the one before would count here.
        under->painted = 0;
        page.manager->Invalidate();
        ASSERT_TRUE(page.manager->Paint());
        EXPECT_EQ(under->painted > 0, c.underPainted) << std::hex << c.coverColor;
    }
    // Rounded corners leave the corners uncovered.
    cover->SetBkColor(0xFFFFFFFFu);
    // The lower control starts at 20,20, clear of the 8 pixel corners, and is still expected to be
    // painted. A rounded cover thus counts as hiding nothing, even where it is opaque.
    cover->SetBorderRound({8, 8});
    under->painted = 0;
    page.manager->Invalidate();
    ASSERT_TRUE(page.manager->Paint());
    EXPECT_GT(under->painted, 0);
}

} // namespace
