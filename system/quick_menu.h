// The quick set-up of a new terminal's touch-key screens: screens 81 to 200
// made from the PLU groups and their PLUs, four pages for each of the first
// 30 groups, six groups to a block with arrows between the blocks and the
// pages; the screen-list keys named after the groups; the sale screens set
// to start each employee on screen 81; and, when asked for, a first kitchen
// printer route. Works on the programmed data directly, in the GUI task.
#pragma once

class QWidget;

namespace quick_menu {

inline constexpr int kFirstScreen = 81;
inline constexpr int kLastScreen = 200;
inline constexpr int kGroups = 30;
inline constexpr int kPagesPerGroup = 4;
inline constexpr int kGroupsPerBlock = 6;
inline constexpr int kPlusPerPage = 14;

// Makes the screens; asks before the employees' default screens are set and
// whether the printers are to be routed.
void MakeMenu(QWidget* parent = nullptr);
// Kitchen printer route record 0, first period, first row: system printer 1
// and KP#1 = 1; nothing else of the routing changes.
void RouteSet();

}  // namespace quick_menu
