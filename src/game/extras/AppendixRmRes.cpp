/*
 * Holds the recollection's scene list as compile-time tables and hands out one pointer to them.
 * The table points to pages and each page points into a single flat scene array, so a reader goes
 * from page number to position on the page to scene record. Nothing is allocated, and the pointers
 * stay good for the whole run.
 */
#include "game/extras/AppendixRmRes.h"

#include "lib/report/Report.h"

namespace talvenia::game {

namespace {

// The array order is the display order, and the pages slice it by position. Here each id equals
// its index, so scene 17 is the third one on the second page (15 + 2).
constexpr SRmScene kScenes[] = {
    {0, 0, "rm", "rm000", "Scene 1"},   {1, 0, "rm", "rm001", "Scene 2"},
    {2, 0, "rm", "rm002", "Scene 3"},   {3, 0, "rm", "rm003", "Scene 4"},
    {4, 0, "rm", "rm004", "Scene 5"},   {5, 0, "rm", "rm005", "Scene 6"},
    {6, 0, "rm", "rm006", "Scene 7"},   {7, 0, "rm", "rm007", "Scene 8"},
    {8, 0, "rm", "rm008", "Scene 9"},   {9, 0, "rm", "rm009", "Scene 10"},
    {10, 0, "rm", "rm010", "Scene 11"}, {11, 0, "rm", "rm011", "Scene 12"},
    {12, 0, "rm", "rm012", "Scene 13"}, {13, 0, "rm", "rm013", "Scene 14"},
    {14, 0, "rm", "rm014", "Scene 15"}, {15, 0, "rm", "rm015", "Scene 16"},
    {16, 0, "rm", "rm016", "Scene 17"}, {17, 0, "rm", "rm017", "Scene 18"},
    {18, 0, "rm", "rm018", "Scene 19"}, {19, 0, "rm", "rm019", "Scene 20"},
    {20, 0, "rm", "rm020", "Scene 21"}, {21, 0, "rm", "rm021", "Scene 22"},
    {22, 0, "rm", "rm022", "Scene 23"}, {23, 0, "rm", "rm023", "Scene 24"},
    {24, 0, "rm", "rm024", "Scene 25"}, {25, 0, "rm", "rm025", "Scene 26"},
    {26, 0, "rm", "rm026", "Scene 27"}, {27, 0, "rm", "rm027", "Scene 28"},
    {28, 0, "rm", "rm028", "Scene 29"}, {29, 0, "rm", "rm029", "Scene 30"},
    {30, 0, "rm", "rm030", "Scene 31"}, {31, 0, "rm", "rm031", "Scene 32"},
    {32, 0, "rm", "rm032", "Scene 33"}, {33, 0, "rm", "rm033", "Scene 34"},
    {34, 0, "rm", "rm034", "Scene 35"}, {35, 0, "rm", "rm035", "Scene 36"},
    {36, 0, "rm", "rm036", "Scene 37"}, {37, 0, "rm", "rm037", "Scene 38"},
    {38, 0, "rm", "rm038", "Scene 39"}, {39, 0, "rm", "rm039", "Scene 40"},
    {40, 0, "rm", "rm040", "Scene 41"}, {41, 0, "rm", "rm041", "Scene 42"},
    {42, 0, "rm", "rm042", "Scene 43"}, {43, 0, "rm", "rm043", "Scene 44"},
    {44, 0, "rm", "rm044", "Scene 45"}, {45, 0, "rm", "rm045", "Scene 46"},
    {46, 0, "rm", "rm046", "Scene 47"}, {47, 0, "rm", "rm047", "Scene 48"},
    {48, 0, "rm", "rm048", "Scene 49"},
};
// The ranges follow on without gap or overlap: 15 + 15 + 15 + 4 = 49, the last page covering
// indices 45 to 48. A scene added to the array is not reachable until a count here grows too.
constexpr SRmPage kPages[] = {
    {15, kScenes}, {15, kScenes + 15}, {15, kScenes + 30}, {4, kScenes + 45}};
constexpr SRmTable kTable{4, kPages};

}  // namespace

const SRmTable* GetRecollectionTable(std::uint32_t index) {
    if (index != 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return &kTable;
}

}  // namespace talvenia::game
