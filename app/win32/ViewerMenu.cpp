/*
 * Builds the viewer's popup menu anew on each opening from the given settings, runs it as a modal
 * loop and turns the chosen command id back into a MenuChoice. Each radio submenu's ids are its
 * block's base plus the item's enum value, so decode recovers both the kind and the value from the
 * id alone. The three plain items use ids below every block.
 */
#include "app/win32/ViewerMenu.h"

namespace {

using Style = toolkit::DrawStyle;

// A menu entry: the label shown and the enum value its id is built from.
template <typename T>
struct Item {
    const wchar_t *label;
    T value;
};

// Labels are listed in the order shown; each value appears once, so at most one item per submenu
// is checked.
const Item<Style> kStillStyles[] = {
    {L"As Is", Style::asIs},
    {L"Hidden Line", Style::hiddenLine},
    {L"Wireframe Overlay", Style::wireframeOverlay},
    {L"No Textures", Style::noTexture},
    {L"Low Complexity", Style::lowComplexity},
    {L"Wireframe", Style::line},
    {L"Points", Style::point},
    {L"Bounding Boxes", Style::boundingBox},
};

const Item<Style> kMovingStyles[] = {
    {L"Same As Still", Style::sameAsStill},
    {L"No Textures", Style::noTexture},
    {L"Low Complexity", Style::lowComplexity},
    {L"Wireframe", Style::line},
    {L"Low Resolution Wireframe", Style::lowResolutionLine},
    {L"Points", Style::point},
    {L"Low Resolution Points", Style::lowResolutionPoint},
    {L"Bounding Boxes", Style::boundingBox},
};

const Item<SoGLRenderAction::TransparencyType> kTransparencies[] = {
    {L"None", SoGLRenderAction::NONE},
    {L"Screen Door", SoGLRenderAction::SCREEN_DOOR},
    {L"Add", SoGLRenderAction::ADD},
    {L"Delayed Add", SoGLRenderAction::DELAYED_ADD},
    {L"Sorted Object Add", SoGLRenderAction::SORTED_OBJECT_ADD},
    {L"Blend", SoGLRenderAction::BLEND},
    {L"Delayed Blend", SoGLRenderAction::DELAYED_BLEND},
    {L"Sorted Object Blend", SoGLRenderAction::SORTED_OBJECT_BLEND},
    {L"Sorted Object Sorted Triangle Add", SoGLRenderAction::SORTED_OBJECT_SORTED_TRIANGLE_ADD},
    {L"Sorted Object Sorted Triangle Blend", SoGLRenderAction::SORTED_OBJECT_SORTED_TRIANGLE_BLEND},
    {L"Sorted Layers Blend", SoGLRenderAction::SORTED_LAYERS_BLEND},
};

// Command ids: one block of 100 per kind of item, the value added.
constexpr UINT kViewAll = 1;
// Ids 1 to 3 lie below kStillBase, so decode never mistakes them for a block's id.
constexpr UINT kViewing = 2;
constexpr UINT kHeadlight = 3;
// Decode picks the highest base not above the id, so every value must stay under 100 or its id
// would fall into the next block.
constexpr UINT kStillBase = 100;
constexpr UINT kMovingBase = 200;
constexpr UINT kTransparencyBase = 300;

// A submenu of items, the one whose value is chosen checked as a radio item.
template <typename T, size_t N>
HMENU radioMenu(const Item<T> (&items)[N], UINT base, T chosen) {
    // Ids are not 0, which TrackPopupMenuEx returns when nothing was chosen.
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < N; ++i) {
        const UINT id = base + static_cast<UINT>(items[i].value);
        AppendMenuW(menu, MF_STRING, id, items[i].label);
        // The chosen item is checked by position i as a radio item; if no value matches settings,
        // none is checked.
        if (items[i].value == chosen) CheckMenuRadioItem(menu, 0, N - 1, static_cast<UINT>(i), MF_BYPOSITION);
    }
    return menu;
}

// Checked from the highest base down: id 305 is at least 300, giving transparency with value 5; id
// 205 gives moving with value 5.
MenuChoice decode(UINT id) {
    if (id == kViewAll) return {MenuAction::viewAll, 0};
    if (id == kViewing) return {MenuAction::toggleViewing, 0};
    if (id == kHeadlight) return {MenuAction::toggleHeadlight, 0};
    if (id >= kTransparencyBase) return {MenuAction::transparency, static_cast<int>(id - kTransparencyBase)};
    if (id >= kMovingBase) return {MenuAction::moving, static_cast<int>(id - kMovingBase)};
    if (id >= kStillBase) return {MenuAction::still, static_cast<int>(id - kStillBase)};
    // Id 0, a closed menu, and any id below 100 other than 1 to 3 give none.
    return {MenuAction::none, 0};
}

}  // namespace

MenuChoice runViewerMenu(HWND owner, POINT at, const ViewerSettings &settings) {
    HMENU menu = CreatePopupMenu();
    // Without a menu nothing opens, and the caller sees no choice.
    if (menu == nullptr) return {MenuAction::none, 0};
    AppendMenuW(menu, MF_STRING, kViewAll, L"View All");
    // Windows shows the text after the tab right-aligned, as a shortcut's label.
    AppendMenuW(menu, MF_STRING | (settings.viewing ? MF_CHECKED : MF_UNCHECKED), kViewing, L"Viewing\tEsc");
    AppendMenuW(menu, MF_STRING | (settings.headlight ? MF_CHECKED : MF_UNCHECKED), kHeadlight, L"Headlight");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // The submenus belong to menu once appended, and go with it.
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(radioMenu(kStillStyles, kStillBase, settings.still)),
                L"Draw Style");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(radioMenu(kMovingStyles, kMovingBase, settings.moving)),
                L"Draw Style While Moving");
    AppendMenuW(menu, MF_POPUP,
                reinterpret_cast<UINT_PTR>(radioMenu(kTransparencies, kTransparencyBase, settings.transparency)),
                L"Transparency Type");
    // With TPM_RETURNCMD the chosen id comes back here instead of as a WM_COMMAND to owner;
    // TPM_RIGHTBUTTON lets the right button pick items too.
    const UINT id = static_cast<UINT>(
        TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x, at.y, owner, nullptr));
    DestroyMenu(menu);
    return decode(id);
}
