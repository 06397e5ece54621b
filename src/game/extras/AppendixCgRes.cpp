/*
 * Holds the picture catalogue as constant tables and answers what the player has unlocked or not
 * yet looked at. Categories point to pages and pages to entries, and an entry's picture list is
 * cut into views of one or two pictures. The view tests all walk those pictures through
 * AnyPictureOfView, and the entry tests ask the view tests for one view after another. Nothing is
 * cached: the seen and viewed marks are read from the global save on each call, so an answer can
 * change as soon as a mark does.
 */
#include "game/extras/AppendixCgRes.h"

#include "engine/save/GlobalSave.h"
#include "lib/report/Report.h"

namespace talvenia::game {

namespace {

// The catalogue is content: its counts, bounds and a few entries are fixed,
// the rest is ours.
constexpr SCgEntry kCat0Page0[] = {
    {0, 0, {432}},
    {0, 1, {433}},
    {0, 2, {434, 435}},
    {0, 3, {418, 419, 420}},
    {0, 4, {421, 422, 423}},
    {0, 5, {424, 425, 426}},
    {0, 6, {427, 428, 429}},
    {0, 7, {430, 431, 436}},
    {0, 8, {437, 438, 439}},
    {1, 9, {501, 502}},
    {0, 10, {440, 441, 442}},
    {0, 11, {443, 444, 445}},
    {0, 12, {446, 447, 448}},
    {0, 13, {449, 450, 451}},
    {0, 14, {452, 453, 454}},
    {0, 15, {455, 456, 457}},
};
// Pictures not listed in an entry are zero-initialised, and that first 0 ends the list for
// CountPictures. The second number, the voice, goes on counting from the page before (0 to 15
// there, 16 to 24 here).
constexpr SCgEntry kCat0Page1[] = {
    {0, 16, {458, 459, 460}}, {0, 17, {461, 462, 463}}, {0, 18, {464, 465, 466}},
    {0, 19, {467, 468}},      {0, 20, {469, 470}},      {0, 21, {471, 472}},
    {0, 22, {473, 474}},      {0, 23, {475, 476}},      {0, 24, {477, 478}},
};
// A page is its sheet number, its entry count and its entries. The count is written by hand and
// must match the array: 16 and 9 here. Users of a page take it as their bound, so a larger one
// would let them read past the entries.
constexpr SCgPage kCat0Pages[] = {{0, 16, kCat0Page0}, {1, 9, kCat0Page1}};
// A type 1 entry lists its pictures pair by pair: 479 and 480 form view 0, 481 and 482 view 1.
// Numbers 501 and 502 are absent from this page because they belong to an entry of kCat0Page0.
constexpr SCgEntry kCat1Page0[] = {
    {1, 25, {479, 480, 481, 482}}, {0, 26, {483, 484}}, {0, 27, {485, 486}}, {0, 28, {487, 488}},
    {0, 29, {489, 490}},           {0, 30, {491, 492}}, {0, 31, {493, 494}}, {0, 32, {495, 496}},
    {0, 33, {497, 498}},           {0, 34, {499, 500}}, {0, 35, {503, 504}}, {0, 36, {505, 506}},
    {0, 37, {507, 508}},           {0, 38, {509, 510}}, {0, 39, {511, 512}}, {0, 40, {513, 514}},
};
constexpr SCgEntry kCat1Page1[] = {
    {0, 41, {515, 516}},
    {0, 42, {517, 518}},
    {0, 43, {519, 520}},
    {0, 44, {521}},
};
constexpr SCgPage kCat1Pages[] = {{2, 16, kCat1Page0}, {3, 4, kCat1Page1}};
// Six pictures of type 1 make three views, whereas the three single pictures of the next entry
// also make three.
constexpr SCgEntry kCat2Page0[] = {
    {1, 45, {522, 523, 524, 525, 526, 527}},
    {0, 46, {528, 529, 530}},
    {0, 47, {531, 532}},
    {0, 48, {533, 534}},
    {0, 49, {535, 536}},
    {0, 50, {537, 538}},
    {0, 51, {539, 540}},
    {0, 52, {541, 542}},
    {0, 53, {543, 544}},
    {0, 54, {545, 546}},
    {0, 55, {547, 548}},
    {0, 56, {549, 550}},
    {0, 57, {551, 552}},
    {0, 58, {553, 554}},
    {0, 59, {555, 556}},
    {0, 60, {557, 558}},
};
constexpr SCgPage kCat2Pages[] = {{4, 16, kCat2Page0}};
constexpr SCgEntry kCat3Page0[] = {
    {1, 61, {559, 560, 561, 562, 563, 564}},
    {0, 62, {565, 566, 567}},
    {0, 63, {568, 569, 570}},
    {0, 64, {571, 572, 573}},
    {0, 65, {574, 575, 576}},
    {0, 66, {577, 578, 579}},
    {0, 67, {580, 581, 582}},
    {0, 68, {583, 584, 585}},
    {0, 69, {586, 587, 588}},
    {0, 70, {589, 590, 591}},
    {0, 71, {592, 593}},
    {0, 72, {594, 595}},
    {0, 73, {596, 597}},
    {0, 74, {598, 599}},
    {0, 75, {600, 601}},
    {0, 76, {602, 603}},
};
constexpr SCgEntry kCat3Page1[] = {
    {0, 77, {604, 605}}, {0, 78, {606, 607}}, {0, 79, {608, 609}},
    {0, 80, {610, 611}}, {0, 81, {612, 613}},
};
constexpr SCgPage kCat3Pages[] = {{5, 16, kCat3Page0}, {6, 5, kCat3Page1}};
constexpr SCgEntry kCat4Page0[] = {
    {1, 82, {614, 615, 616, 617, 618, 619}},
    {0, 83, {620, 621}},
    {0, 84, {622, 623}},
    {0, 85, {624, 625}},
    {0, 86, {626, 627}},
    {0, 87, {628, 629}},
    {0, 88, {630, 631}},
    {0, 89, {632, 633}},
    {0, 90, {634, 635}},
    {0, 91, {636, 637}},
    {0, 92, {638, 639}},
    {0, 93, {640, 641}},
    {0, 94, {642, 643}},
    {0, 95, {644, 645}},
    {0, 96, {646, 647}},
    {0, 97, {648, 649}},
};
constexpr SCgEntry kCat4Page1[] = {
    {0, 98, {650, 651}},
};
constexpr SCgPage kCat4Pages[] = {{7, 16, kCat4Page0}, {8, 1, kCat4Page1}};
constexpr SCgEntry kCat5Page0[] = {
    {1, 99, {652, 653, 654, 655, 656, 657}},
    {0, 100, {658, 659, 660}},
    {0, 101, {661, 662, 663}},
    {0, 102, {664, 665, 666}},
    {0, 103, {667, 668, 669}},
    {0, 104, {670, 671, 672}},
    {0, 105, {673, 674, 675}},
    {0, 106, {676, 677, 678}},
    {0, 107, {679, 680, 681}},
    {0, 108, {682, 683, 684}},
    {0, 109, {685, 686, 687}},
    {0, 110, {688, 689, 690}},
    {0, 111, {691, 692, 693}},
    {0, 112, {694, 695, 696}},
    {0, 113, {697, 698, 699}},
    {0, 114, {700, 701}},
};
constexpr SCgEntry kCat5Page1[] = {
    {0, 115, {702, 703}},
};
constexpr SCgPage kCat5Pages[] = {{9, 16, kCat5Page0}, {10, 1, kCat5Page1}};
constexpr SCgEntry kCat6Page0[] = {
    {1, 116, {704, 705, 706, 707}}, {0, 117, {708, 709}}, {0, 118, {710, 711}},
    {0, 119, {712, 713}},           {0, 120, {714, 715}}, {0, 121, {716, 717}},
    {0, 122, {718, 719}},           {0, 123, {720, 721}}, {0, 124, {722, 723}},
    {0, 125, {724, 725}},           {0, 126, {726, 727}}, {0, 127, {728, 729}},
    {0, 128, {730, 731}},           {0, 129, {732, 733}}, {0, 130, {734, 735}},
    {0, 131, {736, 737}},
};
constexpr SCgEntry kCat6Page1[] = {
    {0, 132, {738, 739}}, {0, 133, {740, 741}}, {0, 134, {742, 743}}, {0, 135, {744, 745}},
    {0, 136, {746, 747}}, {0, 137, {748, 749}}, {0, 138, {750, 751}}, {0, 139, {752, 753}},
    {0, 140, {754, 755}}, {0, 141, {756, 757}}, {0, 142, {758, 759}}, {0, 143, {760, 761}},
    {0, 144, {762, 763}}, {0, 145, {764, 765}}, {0, 146, {766, 767}}, {0, 147, {768, 769}},
};
constexpr SCgEntry kCat6Page2[] = {
    {0, 148, {770, 771}}, {0, 149, {772, 773}}, {0, 150, {774, 775}}, {0, 151, {776, 777}},
    {0, 152, {778, 779}}, {0, 153, {780, 781}}, {0, 154, {782, 783}}, {0, 155, {784, 785}},
};
constexpr SCgPage kCat6Pages[] = {{11, 16, kCat6Page0}, {12, 16, kCat6Page1}, {13, 8, kCat6Page2}};
// From this category on no entry has a voice; the voices 0 to 155 are used up, one per entry, by
// categories 0 to 6.
constexpr SCgEntry kCat7Page0[] = {
    {1, -1, {786, 787, 788, 789, 790, 791, 792, 793}},
    {0, -1, {794, 795, 796, 797}},
    {0, -1, {798, 799, 800, 801}},
    {0, -1, {802, 803, 804}},
    {0, -1, {805, 806, 807}},
    {0, -1, {808, 809, 810}},
    {0, -1, {811, 812, 813}},
    {0, -1, {814, 815, 816}},
};
// Sheet numbers do not follow category order: this category has sheet 20, while 14 to 19 belong to
// categories 12 to 14. Take the number from the page record and do not count pages to find it.
constexpr SCgPage kCat7Pages[] = {{20, 8, kCat7Page0}};
constexpr SCgEntry kCat8Page0[] = {
    {1, -1, {817, 818, 819, 820, 821, 822}},
    {0, -1, {823, 824, 825}},
    {0, -1, {826, 827, 828}},
    {0, -1, {829, 830, 831}},
    {0, -1, {832, 833, 834}},
    {0, -1, {835, 836, 837}},
    {0, -1, {838, 839, 840}},
    {0, -1, {841, 842, 843}},
};
constexpr SCgPage kCat8Pages[] = {{21, 8, kCat8Page0}};
constexpr SCgEntry kCat9Page0[] = {
    {0, -1, {844, 845, 846, 847}}, {0, -1, {848, 849, 850, 851}}, {0, -1, {852, 853, 854, 855}},
    {0, -1, {856, 857, 858}},      {0, -1, {859, 860, 861}},      {0, -1, {862, 863, 864}},
    {0, -1, {865, 866, 867}},      {0, -1, {868, 869, 870}},
};
constexpr SCgPage kCat9Pages[] = {{22, 8, kCat9Page0}};
constexpr SCgEntry kCat10Page0[] = {
    {0, -1, {871, 872, 873, 874}}, {0, -1, {875, 876, 877}}, {0, -1, {878, 879, 880}},
    {0, -1, {881, 882, 883}},      {0, -1, {884, 885, 886}}, {0, -1, {887, 888, 889}},
    {0, -1, {890, 891, 892}},      {0, -1, {893, 894, 895}},
};
constexpr SCgPage kCat10Pages[] = {{23, 8, kCat10Page0}};
constexpr SCgEntry kCat11Page0[] = {
    {0, -1, {896, 897, 898, 899}}, {0, -1, {900, 901, 902}}, {0, -1, {903, 904, 905}},
    {0, -1, {906, 907, 908}},      {0, -1, {909, 910, 911}}, {0, -1, {912, 913, 914}},
    {0, -1, {915, 916, 917}},      {0, -1, {918, 919, 920}},
};
constexpr SCgPage kCat11Pages[] = {{24, 8, kCat11Page0}};
constexpr SCgEntry kCat12Page0[] = {
    {0, -1, {921, 922, 923}}, {0, -1, {924, 925, 926}}, {0, -1, {927, 928, 929}},
    {0, -1, {930, 931, 932}}, {0, -1, {933, 934, 935}}, {0, -1, {936, 937, 938}},
    {0, -1, {939, 940, 941}}, {0, -1, {942, 943, 944}}, {0, -1, {945, 946, 947}},
    {0, -1, {948, 949, 950}}, {0, -1, {951, 952, 953}}, {0, -1, {954, 955, 956}},
    {0, -1, {957, 958, 959}}, {0, -1, {960, 961, 962}}, {0, -1, {963, 964, 965}},
    {0, -1, {966, 967, 968}},
};
constexpr SCgEntry kCat12Page1[] = {
    {0, -1, {969, 970, 971}},    {0, -1, {972, 973, 974}},    {0, -1, {975, 976, 977}},
    {0, -1, {978, 979, 980}},    {0, -1, {981, 982, 983}},    {0, -1, {984, 985, 986}},
    {0, -1, {987, 988, 989}},    {0, -1, {990, 991, 992}},    {0, -1, {993, 994, 995}},
    {0, -1, {996, 997, 998}},    {0, -1, {999, 1000, 1001}},  {0, -1, {1002, 1003, 1004}},
    {0, -1, {1005, 1006, 1007}}, {0, -1, {1008, 1009, 1010}}, {0, -1, {1011, 1012, 1013}},
    {0, -1, {1014, 1015, 1016}},
};
// The entry 1039, 1042 skips two numbers, and the next one starts at 1045; the four left out form
// the wide entry of kCat13Page0.
constexpr SCgEntry kCat12Page2[] = {
    {0, -1, {1017, 1018, 1019}}, {0, -1, {1020, 1021, 1022}}, {0, -1, {1023, 1024, 1025}},
    {0, -1, {1026, 1027, 1028}}, {0, -1, {1029, 1030}},       {0, -1, {1031, 1032}},
    {0, -1, {1033, 1034}},       {0, -1, {1035, 1036}},       {0, -1, {1037, 1038}},
    {0, -1, {1039, 1042}},       {0, -1, {1045, 1046}},       {0, -1, {1047, 1048}},
    {0, -1, {1049, 1050}},       {0, -1, {1051, 1052}},       {0, -1, {1053, 1054}},
    {0, -1, {1055, 1056}},
};
constexpr SCgEntry kCat12Page3[] = {
    {0, -1, {1057, 1058}},
};
constexpr SCgPage kCat12Pages[] = {
    {14, 16, kCat12Page0}, {15, 16, kCat12Page1}, {16, 16, kCat12Page2}, {17, 1, kCat12Page3}};
// The second entry is the one wide pair in the catalogue: 1040 beside 1041 is view 0, 1043 beside
// 1044 is view 1.
constexpr SCgEntry kCat13Page0[] = {
    {0, -1, {1059, 1060, 1061, 1062}}, {2, -1, {1040, 1041, 1043, 1044}},
    {0, -1, {1063, 1064, 1065, 1066}}, {0, -1, {1067, 1068, 1069, 1070}},
    {0, -1, {1071, 1072, 1073, 1074}}, {0, -1, {1075, 1076, 1077}},
    {0, -1, {1078, 1079, 1080}},       {0, -1, {1081, 1082, 1083}},
};
constexpr SCgPage kCat13Pages[] = {{18, 8, kCat13Page0}};
constexpr SCgEntry kCat14Page0[] = {
    {0, -1, {1084, 1085, 1086, 1087}}, {0, -1, {1088, 1089, 1090, 1091}},
    {0, -1, {1092, 1093, 1094, 1095}}, {0, -1, {1096, 1097, 1098}},
    {0, -1, {1099, 1100, 1101}},
};
constexpr SCgPage kCat14Pages[] = {{19, 5, kCat14Page0}};
// The position in this table is the category number that GetCgCategory takes, so reordering rows
// renumbers the categories. The page counts add up to 25, and the sheets 0 to 24 are each used
// once.
constexpr SCgCategory kCategories[kCgCategoryCount] = {
    {2, kCat0Pages},  {2, kCat1Pages},  {1, kCat2Pages},  {2, kCat3Pages},  {2, kCat4Pages},
    {2, kCat5Pages},  {3, kCat6Pages},  {1, kCat7Pages},  {1, kCat8Pages},  {1, kCat9Pages},
    {1, kCat10Pages}, {1, kCat11Pages}, {4, kCat12Pages}, {1, kCat13Pages}, {1, kCat14Pages},
};

// Counts up to the first 0, so 0 cannot serve as a picture number and a gap in a list would hide
// what follows it.
std::uint32_t CountPictures(const SCgEntry& entry) {
    std::uint32_t n = 0;
    // The bound is tested first, so a list that fills all 20 places ends without reading a 21st.
    while (n < kCgMaxPictures && entry.pictures[n] != 0)
        ++n;
    return n;
}

// Runs test over the pictures of one view and stops at the first that passes. The view must be
// below CountViews, which the callers check first, as the index is not checked here.
template <class Test>
bool AnyPictureOfView(const SCgEntry& entry, std::uint32_t view, Test test) {
    // With two pictures per view, view 1 covers pictures[2] and pictures[3]; with one per view it
    // is pictures[1] alone.
    const std::uint32_t per = PicturesPerView(entry.type);
    for (std::uint32_t i = 0; i < per; ++i)
        if (test(static_cast<std::uint32_t>(entry.pictures[view * per + i])))
            return true;
    return false;
}

}  // namespace

const SCgCategory* GetCgCategory(std::uint32_t k) {
    if (k >= kCgCategoryCount) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    // Points into the constant table, so the record stays valid for the whole run and the caller
    // never frees it.
    return &kCategories[k];
}

// A type other than 1 or 2 counts as a single picture, so the result is never 0 and can be divided
// by.
std::uint32_t PicturesPerView(std::int32_t type) {
    return type == 1 || type == 2 ? 2 : 1;
}

// An entry without pictures has 0 views. That makes every view test false for it and makes the
// viewer's LoadView fail.
std::uint32_t CountViews(const SCgEntry& entry) {
    const std::uint32_t pictures = CountPictures(entry);
    const std::uint32_t per = PicturesPerView(entry.type);
    if (pictures % per != 0)
        Report(SRCLOC, ReportLevel::Error, "error");
    // Integer division drops a half pair: five pictures at two per view give 2 views, and the
    // fifth is not reached.
    return pictures / per;
}

bool IsViewUnlocked(const SCgEntry& entry, std::uint32_t view) {
    if (view >= CountViews(entry))
        return false;
    // Asks for a picture that has not been seen and negates the answer, which leaves true only if
    // all of them were seen.
    return !AnyPictureOfView(entry, view, [](std::uint32_t n) { return !IsGlobalFlagSet(n); });
}

// One seen picture of a pair is enough here, so a view can be new while it is still locked. A
// caller that wants a mark on unlocked views alone has to test both, as the viewer's CreateButtons
// does.
bool IsViewNew(const SCgEntry& entry, std::uint32_t view) {
    if (view >= CountViews(entry))
        return false;
    return AnyPictureOfView(
        entry, view, [](std::uint32_t n) { return IsGlobalFlagSet(n) && !IsPictureViewed(n); });
}

// Marks both pictures of a pair, whichever part of it was on the screen. It does not ask whether
// the view is unlocked; that choice is left to the caller.
void MarkViewViewed(const SCgEntry& entry, std::uint32_t view) {
    if (view >= CountViews(entry))
        return;
    (void)AnyPictureOfView(entry, view, [](std::uint32_t n) {
        SetPictureViewed(n);
        // Returning false keeps the walk going; true would end it after the first picture and
        // leave the second of a pair unmarked.
        return false;
    });
}

// One complete view is enough, so an entry can be unlocked while other views of it are still
// locked.
bool IsEntryUnlocked(const SCgEntry& entry) {
    for (std::uint32_t v = 0; v < CountViews(entry); ++v)
        if (IsViewUnlocked(entry, v))
            return true;
    return false;
}

// Follows IsViewNew and so counts locked views too: a half-seen pair makes the entry new even if
// no view of it is unlocked.
bool IsEntryNew(const SCgEntry& entry) {
    for (std::uint32_t v = 0; v < CountViews(entry); ++v)
        if (IsViewNew(entry, v))
            return true;
    return false;
}

}  // namespace talvenia::game
